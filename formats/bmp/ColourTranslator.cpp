#include "formats/bmp/ColourTranslator.h"

#include <algorithm>
#include <bit>

#include <string>

#include "formats/bmp/BmpErrors.h"
#include "formats/bmp/BmpRules.h"

namespace bmp {
namespace {

constexpr std::uint32_t MaxTableChannelBits = 8;

// The masks of a 24-bit pixel, whose stored value is 0x00RRGGBB.
constexpr ChannelMasks TrueColourMasks{0x00FF0000, 0x0000FF00, 0x000000FF, 0};

}  // namespace

ColourTranslator::ColourTranslator(const Image& image) : image_(&image) {
    if (IsSupportedDepth(image.BitsPerPixel) &&
        !PaletteFitsDepth(image.Palette.size(), image.BitsPerPixel)) {
        throw EMalformed("A palette of " + std::to_string(image.Palette.size()) +
                         " entries does not fit a picture of " +
                         std::to_string(image.BitsPerPixel) + " bits per pixel.");
    }
    if (image.BitsPerPixel >= 1 && IsIndexed(image.BitsPerPixel)) {
        BuildIndexed();
    } else if (image.BitsPerPixel == 24) {
        BuildChannels(TrueColourMasks);
    } else if (image.BitsPerPixel == 16 || image.BitsPerPixel == 32) {
        BuildChannels(image.Masks);
    }
}

void ColourTranslator::BuildIndexed() {
    // Values past the palette have no colour; reading one is left to the codec, which refuses it.
    // The constructor saw that the palette fits the depth.
    const std::size_t entries = image_->Palette.size();
    indexColours_.resize(entries);
    for (std::uint32_t index = 0; index < entries; ++index) {
        indexColours_[index] = ColourOfByCodec(index);
    }
    decode_ = Decode::Indexed;
    encode_ = Encode::Palette;
    // Cuckoo hashing can fail for an unlucky set of colours; other seeds almost surely succeed.
    for (std::uint32_t seed = 0; seed < 16; ++seed) {
        if (BuildPaletteTables(seed)) {
            return;
        }
    }
    paletteTables_ = {};  // every look-up misses, and the codec answers
}

bool ColourTranslator::BuildPaletteTables(std::uint32_t seed) {
    paletteTables_ = {};
    paletteTables_[0].seed = seed * 0x6A09E667u;
    paletteTables_[0].multiplier = 0x9E3779B1u + 2 * seed;
    paletteTables_[1].seed = ~seed * 0xBB67AE85u;
    paletteTables_[1].multiplier = 0x85EBCA77u + 2 * seed;
    for (std::uint32_t index = 0; index < indexColours_.size(); ++index) {
        const TColor colour = indexColours_[index];
        // A colour the palette repeats is written as the entry the codec chooses.
        if (FindPaletteValue(colour) < 0 &&
            !InsertPaletteValue(colour, ValueForByCodec(colour, index))) {
            return false;
        }
    }
    return true;
}

// Puts the colour in its place in the first table, moving any colour there to its place in the
// other table, and so on, until a place is free.
bool ColourTranslator::InsertPaletteValue(TColor colour, std::uint32_t value) {
    std::uint32_t key = colour | Occupied;
    constexpr int MaxMoves = 64;
    for (int move = 0; move < MaxMoves; ++move) {
        PaletteTable& table = paletteTables_[move % 2];
        const std::uint32_t slot = table.SlotOf(key & ~Occupied);
        std::swap(key, table.keys[slot]);
        std::swap(value, table.values[slot]);
        if (key == 0) {
            return true;
        }
    }
    return false;
}

void ColourTranslator::BuildChannels(const ChannelMasks& masks) {
    const bool red = BuildChannelColours(red_, masks.Red, 0x0000FF);
    const bool green = BuildChannelColours(green_, masks.Green, 0x00FF00);
    const bool blue = BuildChannelColours(blue_, masks.Blue, 0xFF0000);
    decode_ = red && green && blue ? Decode::Channels : Decode::Codec;
    BuildChannelValues(red_, 16);
    BuildChannelValues(green_, 8);
    BuildChannelValues(blue_, 0);
    keptBits_ = ValueForByCodec(0, 0xFFFFFFFF) & ~(masks.Red | masks.Green | masks.Blue);
    encode_ = Encode::Channels;
    rgbBytes_ = ChannelsAreTheRgbBytes();
}

// Judged from the tables the codec filled, not from the masks alone, so the short cut gives the
// codec's answer by construction.
bool ColourTranslator::ChannelsAreTheRgbBytes() const {
    if (decode_ != Decode::Channels || red_.mask != 0x00FF0000 || green_.mask != 0x0000FF00 ||
        blue_.mask != 0x000000FF) {
        return false;
    }
    for (std::uint32_t level = 0; level < 256; ++level) {
        if (red_.colours[level] != level || green_.colours[level] != level << 8 ||
            blue_.colours[level] != level << 16) {
            return false;
        }
    }
    return true;
}

void ColourTranslator::ColoursOf(const std::uint32_t* values, std::size_t count, TColor* out,
                                 std::size_t outStride) const {
    if (rgbBytes_) {
        for (std::size_t i = 0; i < count; ++i) {
            out[i * outStride] = SwapRedAndBlue(values[i] & 0x00FFFFFF);
        }
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        out[i * outStride] = ColourOf(values[i]);
    }
}

void ColourTranslator::OpaqueRgbsOf(const std::uint32_t* values, std::size_t count,
                                    std::uint32_t* out) const {
    if (rgbBytes_) {
        for (std::size_t i = 0; i < count; ++i) {
            out[i] = 0xFF000000u | values[i];
        }
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        out[i] = 0xFF000000u | RgbOf(values[i]);
    }
}

// Fills the channel's colour table; false when the channel cannot be read through a table
// (scattered bits or more than 8 of them), which leaves reading to the codec.
bool ColourTranslator::BuildChannelColours(Channel& channel, std::uint32_t mask, TColor component) {
    channel.mask = mask;
    channel.shift = mask == 0 ? 0 : static_cast<std::uint32_t>(std::countr_zero(mask));
    const std::uint32_t raw = mask >> channel.shift;
    if ((raw & (raw + 1)) != 0 || std::popcount(raw) > static_cast<int>(MaxTableChannelBits)) {
        return false;
    }
    for (std::uint32_t level = 0; level <= raw; ++level) {
        channel.colours[level] = ColourOfByCodec(level << channel.shift) & component;
    }
    return true;
}

// `levelShift` places an 8-bit level of this channel in the codec's 0x00RRGGBB.
void ColourTranslator::BuildChannelValues(Channel& channel, int levelShift) {
    for (std::uint32_t level = 0; level < 256; ++level) {
        channel.values[level] = bmp::ValueOfRgb(*image_, level << levelShift, 0) & channel.mask;
    }
}

TColor ColourTranslator::ColourOfByCodec(std::uint32_t value) const {
    return SwapRedAndBlue(bmp::RgbOfValue(*image_, value));
}

std::uint32_t ColourTranslator::ValueForByCodec(TColor colour, std::uint32_t previous) const {
    return bmp::ValueOfRgb(*image_, SwapRedAndBlue(colour), previous);
}

}  // namespace bmp
