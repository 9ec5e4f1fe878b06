#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/bmp/BmpImage.h"
#include "support/TColor.h"

namespace bmp {

// Translates between a bitmap's stored values and colours with tables built once per picture, so
// that reading or writing one pixel costs a few table look-ups. The canvas, the display and the
// fuzzer all translate through it. Every answer is the one of the per-value reference functions
// (RgbOfValue and ValueOfRgb in BmpImage.h); the tables only remember them.
class ColourTranslator {
  public:
    // `image` must outlive this object; its depth, palette and masks must not change.
    explicit ColourTranslator(const Image& image);

    TColor ColourOf(std::uint32_t value) const {
        if (decode_ == Decode::Indexed && value < indexColours_.size()) {
            return indexColours_[value];
        }
        if (decode_ == Decode::Channels) {
            return red_.colours[(value & red_.mask) >> red_.shift] |
                   green_.colours[(value & green_.mask) >> green_.shift] |
                   blue_.colours[(value & blue_.mask) >> blue_.shift];
        }
        return ColourOfByCodec(value);
    }

    // The same colour as 0x00RRGGBB, the order of the file and of Qt's pixels.
    std::uint32_t RgbOf(std::uint32_t value) const { return SwapRedAndBlue(ColourOf(value)); }

    // ColourOf of `count` values, the i-th written to out[i * outStride]: a strided output lets a
    // caller turn rows into columns on the way.
    void ColoursOf(const std::uint32_t* values, std::size_t count, TColor* out,
                   std::size_t outStride) const;

    // RgbOf of `count` values with the high byte set, as an opaque Qt pixel, side by side.
    void OpaqueRgbsOf(const std::uint32_t* values, std::size_t count, std::uint32_t* out) const;

    // `previous` is taken by reference and read only when its bits are kept (alpha) or the
    // codec must choose: a canvas writing pixels all over a large picture would otherwise wait
    // for a cache miss on every write just to throw the value away.
    std::uint32_t ValueFor(TColor colour, const std::uint32_t& previous) const {
        if (encode_ == Encode::Channels) {
            const std::uint32_t kept = keptBits_ == 0 ? 0 : previous & keptBits_;
            return kept | red_.values[colour & 0xFF] | green_.values[(colour >> 8) & 0xFF] |
                   blue_.values[(colour >> 16) & 0xFF];
        }
        const std::int64_t index = FindPaletteValue(colour & 0x00FFFFFF);
        return index >= 0 ? static_cast<std::uint32_t>(index) : ValueForByCodec(colour, previous);
    }

  private:
    enum class Decode { Indexed, Channels, Codec };
    enum class Encode { Palette, Channels };

    // One colour channel of a packed pixel: its bits in the stored value, what each of its raw
    // values shows, and the stored bits that show each 8-bit level of it.
    struct Channel {
        std::uint32_t mask = 0;
        std::uint32_t shift = 0;
        std::array<TColor, 256> colours{};
        std::array<std::uint32_t, 256> values{};
    };

    // Palette colours by cuckoo hashing: a colour sits in one of two places, one per table, so
    // a look-up reads both without a loop and without a branch that depends on the colour.
    static constexpr std::uint32_t SlotBits = 9;
    static constexpr std::uint32_t SlotsPerTable = 1u << SlotBits;
    static constexpr std::uint32_t Occupied = 0x01000000;  // above every colour
    struct PaletteTable {
        std::uint32_t seed = 0;
        std::uint32_t multiplier = 1;                     // odd
        std::array<std::uint32_t, SlotsPerTable> keys{};  // colour | Occupied, 0 when empty
        std::array<std::uint32_t, SlotsPerTable> values{};
        std::uint32_t SlotOf(TColor colour) const {
            return ((colour ^ seed) * multiplier) >> (32 - SlotBits);
        }
    };

    // The palette value that shows `colour` exactly, or -1 when there is none (or the tables
    // could not be built, which leaves the choice to the codec).
    std::int64_t FindPaletteValue(TColor colour) const {
        const std::uint32_t key = colour | Occupied;
        const std::uint32_t first = paletteTables_[0].SlotOf(colour);
        const std::uint32_t second = paletteTables_[1].SlotOf(colour);
        const std::int64_t inSecond = paletteTables_[1].keys[second] == key
                                          ? std::int64_t{paletteTables_[1].values[second]}
                                          : std::int64_t{-1};
        return paletteTables_[0].keys[first] == key ? std::int64_t{paletteTables_[0].values[first]}
                                                    : inSecond;
    }

    void BuildIndexed();
    void BuildChannels(const ChannelMasks& masks);
    bool ChannelsAreTheRgbBytes() const;
    bool BuildChannelColours(Channel& channel, std::uint32_t mask, TColor component);
    void BuildChannelValues(Channel& channel, int levelShift);
    bool BuildPaletteTables(std::uint32_t seed);
    bool InsertPaletteValue(TColor colour, std::uint32_t value);
    TColor ColourOfByCodec(std::uint32_t value) const;
    std::uint32_t ValueForByCodec(TColor colour, std::uint32_t previous) const;

    const Image* image_;
    Decode decode_ = Decode::Codec;
    Encode encode_ = Encode::Palette;
    std::vector<TColor> indexColours_;
    std::array<PaletteTable, 2> paletteTables_{};
    Channel red_;
    Channel green_;
    Channel blue_;
    std::uint32_t keptBits_ = 0;
    // The stored value's low three bytes are the colour's red, green and blue as they are (24-bit
    // pictures, 32-bit ones with the usual masks): whole rows translate without table look-ups.
    bool rgbBytes_ = false;
};

}  // namespace bmp
