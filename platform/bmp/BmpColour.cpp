/*
 * Converts pixel values as a bitmap stores them to 24-bit colours, red in the high byte and blue
 * in the low one, and back. Depth picks the path: a palette up to 8 bits, the value itself at 24
 * bits, channel masks otherwise. The free functions work everything out from the image on each
 * call, while ColourLookup prepares hash slots and channel tables once, for converting many
 * pixels. It copies what it needs, so a later change to the image's palette or masks does not
 * reach it.
 */
#include <limits>
#include <string>

#include "BmpImage.h"
#include "ChannelShape.h"
#include "Exceptions.h"

namespace bmp {
namespace {

using detail::ChannelShape;

bool IsIndexed(const Image& image) {
    return image.BitsPerPixel <= 8;
}

std::uint32_t ChannelOf(std::uint32_t rgb, int shift) {
    return (rgb >> shift) & 0xFF;
}

std::uint32_t PaletteColour(const std::vector<std::uint32_t>& palette, std::uint32_t value) {
    if (value >= palette.size()) {
        throw EInvalidGraphic("Palette entry " + std::to_string(value) +
                              " does not exist: the palette has " + std::to_string(palette.size()) +
                              " entries.");
    }
    return palette[value];
}

// Compares by the sum of squared channel differences, at most 3 * 255 * 255 = 195075, so it cannot
// overflow. On a tie the lower index wins: with entries 0x000000 and 0x808080, colour 0x404040 is
// 12288 from both and gives 0.
std::uint32_t NearestPaletteIndex(const std::vector<std::uint32_t>& palette, std::uint32_t rgb) {
    if (palette.empty()) {
        throw EInvalidGraphic("A picture with a palette needs at least one palette entry.");
    }
    std::uint32_t best = 0;
    std::uint32_t bestDistance = std::numeric_limits<std::uint32_t>::max();
    for (std::uint32_t i = 0; i < palette.size(); ++i) {
        std::uint32_t distance = 0;
        for (int shift : {16, 8, 0}) {
            const int d = static_cast<int>(ChannelOf(palette[i], shift)) -
                          static_cast<int>(ChannelOf(rgb, shift));
            distance += static_cast<std::uint32_t>(d * d);
        }
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

// At most 256 palette entries in 1024 slots: probes stay short.
constexpr std::uint32_t kSlots = 1024;

// The product wraps at 32 bits and its top 10 bits are the slot, 0 to 1023, so the shift must
// change together with kSlots. Colour 0x000001 lands in slot 632.
std::uint32_t SlotOf(std::uint32_t rgb) {
    return (rgb * 2654435761u) >> 22;
}

// The bits of a pixel that no colour channel owns, alpha included. For 16 bits with masks 0x7C00,
// 0x03E0 and 0x001F this is 0x8000.
std::uint32_t KeptBits(const Image& image) {
    const std::uint32_t pixelBits = image.BitsPerPixel == 16 ? 0xFFFFu : 0xFFFFFFFFu;
    return pixelBits & ~(image.Masks.Red | image.Masks.Green | image.Masks.Blue);
}

}  // namespace

std::uint32_t ColourOf(const Image& image, std::uint32_t value) {
    if (IsIndexed(image)) {
        return PaletteColour(image.Palette, value);
    }
    if (image.BitsPerPixel == 24) {
        return value & 0xFFFFFF;
    }
    return ChannelShape::Of(image.Masks.Red).Widen(value) << 16 |
           ChannelShape::Of(image.Masks.Green).Widen(value) << 8 |
           ChannelShape::Of(image.Masks.Blue).Widen(value);
}

// The previous value matters only to masked pixels, whose bits outside the colour channels are
// carried over, so recolouring a pixel keeps its alpha. With a palette, an exact match is tried
// first and the nearest entry is the fallback.
std::uint32_t ValueFor(const Image& image, std::uint32_t rgb, std::uint32_t previous) {
    rgb &= 0xFFFFFF;
    if (IsIndexed(image)) {
        for (std::uint32_t i = 0; i < image.Palette.size(); ++i) {
            if (image.Palette[i] == rgb) {
                return i;
            }
        }
        return NearestPaletteIndex(image.Palette, rgb);
    }
    if (image.BitsPerPixel == 24) {
        return rgb;
    }
    return ChannelShape::Of(image.Masks.Red).Narrow(ChannelOf(rgb, 16)) |
           ChannelShape::Of(image.Masks.Green).Narrow(ChannelOf(rgb, 8)) |
           ChannelShape::Of(image.Masks.Blue).Narrow(ChannelOf(rgb, 0)) |
           (previous & KeptBits(image));
}

ColourLookup::ColourLookup(const Image& image)
    : bitsPerPixel_(image.BitsPerPixel),
      channels_{MakeChannel(image.Masks.Red), MakeChannel(image.Masks.Green),
                MakeChannel(image.Masks.Blue)} {
    if (IsIndexed(image)) {
        // This limit also keeps the probing finite: with at most 256 of 1024 slots taken, a search
        // always meets an empty one.
        if (image.Palette.size() > 256) {
            throw EInvalidGraphic("A palette has at most 256 entries; this one has " +
                                  std::to_string(image.Palette.size()) + ".");
        }
        palette_ = image.Palette;
        slots_.assign(kSlots, 0);
        for (std::uint32_t i = 0; i < palette_.size(); ++i) {
            std::uint32_t slot = SlotOf(palette_[i]);
            // Stops at an empty slot or at one already holding this colour; a different colour
            // moves the probe on, wrapping from the last slot to the first.
            while (slots_[slot] != 0 && (slots_[slot] & 0xFFFFFF) != palette_[i]) {
                slot = (slot + 1) % kSlots;
            }
            if (slots_[slot] == 0) {  // a repeated colour keeps its first entry
                // The index is stored plus one in the upper half, so that zero can mean an empty
                // slot even for black at entry 0, which is stored as 1 << 32.
                slots_[slot] = (std::uint64_t{i} + 1) << 32 | palette_[i];
            }
        }
    } else if (bitsPerPixel_ != 24) {
        keptBits_ = KeptBits(image);
    }
}

ColourLookup::Channel ColourLookup::MakeChannel(std::uint32_t mask) {
    const ChannelShape shape = ChannelShape::Of(mask);
    Channel channel;
    channel.Mask = mask;
    channel.Shift = shape.Shift;
    channel.Bits = shape.Bits;
    // Channels of up to 8 bits get a table with one widened byte per level; wider ones are
    // computed for each pixel in Widen, which must test the same limit.
    if (shape.Bits <= 8) {
        for (std::uint32_t level = 0; level <= shape.Largest(); ++level) {
            channel.Widened[level] = static_cast<std::uint8_t>(shape.Widen(level << shape.Shift));
        }
    }
    return channel;
}

std::uint32_t ColourLookup::Widen(const Channel& channel, std::uint32_t pixel) {
    if (channel.Bits <= 8) {
        return channel.Widened[(pixel & channel.Mask) >> channel.Shift];
    }
    return ChannelShape::Of(channel.Mask).Widen(pixel);
}

// Probes in the order the constructor used, so an empty slot proves the colour is absent. Only
// then is the whole palette scanned, and an empty palette throws there.
std::uint32_t ColourLookup::PaletteIndexOf(std::uint32_t rgb) const {
    std::uint32_t slot = SlotOf(rgb);
    while (slots_[slot] != 0) {
        if ((slots_[slot] & 0xFFFFFF) == rgb) {
            return static_cast<std::uint32_t>(slots_[slot] >> 32) - 1;
        }
        slot = (slot + 1) % kSlots;
    }
    return NearestPaletteIndex(palette_, rgb);
}

std::uint32_t ColourLookup::ColourOf(std::uint32_t value) const {
    if (bitsPerPixel_ <= 8) {
        return PaletteColour(palette_, value);
    }
    if (bitsPerPixel_ == 24) {
        return value & 0xFFFFFF;
    }
    return Widen(channels_[0], value) << 16 | Widen(channels_[1], value) << 8 |
           Widen(channels_[2], value);
}

std::uint32_t ColourLookup::ValueFor(std::uint32_t rgb, std::uint32_t previous) const {
    rgb &= 0xFFFFFF;
    if (bitsPerPixel_ <= 8) {
        return PaletteIndexOf(rgb);
    }
    if (bitsPerPixel_ == 24) {
        return rgb;
    }
    std::uint32_t value = previous & keptBits_;
    for (int i = 0; i < 3; ++i) {
        // Shifts 16, 8 and 0 pick red, green and blue, in the order the constructor filled the
        // channels.
        value |= ChannelShape::Of(channels_[i].Mask).Narrow(ChannelOf(rgb, 16 - 8 * i));
    }
    return value;
}

}  // namespace bmp
