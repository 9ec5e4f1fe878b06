#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "BmpImage.h"
#include "TColor.h"

// Translates between a bitmap's stored values and TColor with tables built once per picture, so
// that reading or writing one pixel costs a few table look-ups. Every answer is the codec's own
// (bmp::ColourOf and bmp::ValueFor); the tables only remember them.
class PixelColours {
  public:
    // `image` must outlive this object; its depth, palette and masks must not change.
    explicit PixelColours(const bmp::Image& image);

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

    std::uint32_t ValueFor(TColor colour, std::uint32_t previous) const {
        if (encode_ == Encode::Channels) {
            return (previous & keptBits_) | red_.values[colour & 0xFF] |
                   green_.values[(colour >> 8) & 0xFF] | blue_.values[(colour >> 16) & 0xFF];
        }
        const std::int32_t index = FindPaletteValue(colour & 0x00FFFFFF);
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

    // Open addressing over twice as many slots as a palette has entries.
    static constexpr std::size_t PaletteSlots = 512;
    struct PaletteSlot {
        TColor colour = 0;
        std::int32_t value = -1;  // -1: empty
    };

    static std::size_t SlotOf(TColor colour) { return (colour * 0x9E3779B1u) >> (32 - 9); }
    std::int32_t FindPaletteValue(TColor colour) const {
        for (std::size_t slot = SlotOf(colour);; slot = (slot + 1) % PaletteSlots) {
            const PaletteSlot& candidate = palette_[slot];
            if (candidate.value < 0 || candidate.colour == colour) {
                return candidate.value;
            }
        }
    }

    void BuildIndexed();
    void BuildChannels(const bmp::ChannelMasks& masks);
    bool BuildChannelColours(Channel& channel, std::uint32_t mask, TColor component);
    void BuildChannelValues(Channel& channel, int levelShift);
    void RememberPaletteValue(TColor colour, std::uint32_t value);
    TColor ColourOfByCodec(std::uint32_t value) const;
    std::uint32_t ValueForByCodec(TColor colour, std::uint32_t previous) const;

    const bmp::Image* image_;
    Decode decode_ = Decode::Codec;
    Encode encode_ = Encode::Palette;
    std::vector<TColor> indexColours_;
    std::array<PaletteSlot, PaletteSlots> palette_{};
    Channel red_;
    Channel green_;
    Channel blue_;
    std::uint32_t keptBits_ = 0;
};

// TColor keeps red in the low byte (0x00BBGGRR), the codec in the high one (0x00RRGGBB).
constexpr std::uint32_t SwapRedAndBlue(std::uint32_t colour) {
    return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}
