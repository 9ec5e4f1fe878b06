#pragma once

#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "formats/bmp/BmpImage.h"

// One way a bitmap stores its pixels, with pixels that cover its stored values.
struct PixelLayout {
    const char* name;
    std::uint16_t bitsPerPixel;
    std::vector<std::uint32_t> palette;  // 0x00RRGGBB
    bmp::ChannelMasks masks;
    // Whether writing back a colour just read keeps each pixel's stored value: not where the
    // palette repeats a colour, nor where a channel is wider than a colour's 8 bits.
    bool everyColourHasOneValue;
};

// Names the layout in test messages instead of dumping its bytes.
inline void PrintTo(const PixelLayout& layout, std::ostream* out) {
    *out << layout.name;
}

inline std::vector<std::uint32_t> DistinctPalette(std::size_t entries) {
    std::vector<std::uint32_t> palette;
    for (std::size_t i = 0; i < entries; ++i) {
        palette.push_back(static_cast<std::uint32_t>((i * 0x3B1F5D + 0x102030) & 0xFFFFFF));
    }
    return palette;
}

inline std::vector<std::uint32_t> PaletteWithRepeats() {
    std::vector<std::uint32_t> palette = DistinctPalette(16);
    palette[5] = palette[2];
    palette[9] = palette[2];
    palette[12] = palette[0];
    return palette;
}

inline std::vector<PixelLayout> AllLayouts() {
    return {
        {"Palette1", 1, {0x000000, 0xFFFFFF}, {}, true},
        {"Palette1OneEntry", 1, {0x336699}, {}, true},
        {"Palette4", 4, DistinctPalette(16), {}, true},
        {"Palette4Short", 4, DistinctPalette(5), {}, true},
        {"Palette4Repeats", 4, PaletteWithRepeats(), {}, false},
        {"Palette8", 8, DistinctPalette(256), {}, true},
        {"Rgb555", 16, {}, {0x7C00, 0x03E0, 0x001F, 0}, true},
        {"Rgb565", 16, {}, {0xF800, 0x07E0, 0x001F, 0}, true},
        {"Argb4444", 16, {}, {0x0F00, 0x00F0, 0x000F, 0xF000}, true},
        {"Rgb24", 24, {}, {}, true},
        {"Rgb24WithPalette", 24, DistinctPalette(3), {}, true},
        {"Xrgb32", 32, {}, {0xFF0000, 0x00FF00, 0x0000FF, 0}, true},
        {"Argb32", 32, {}, {0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000}, true},
        {"Bgra32", 32, {}, {0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF}, true},
        {"Rgb101010", 32, {}, {0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000}, false},
    };
}

// How many different stored values a pixel of this layout can hold that the test should cover.
inline std::uint64_t ValueCount(const PixelLayout& layout) {
    if (layout.bitsPerPixel <= 8) {
        return layout.palette.size();
    }
    return std::uint64_t{1} << layout.bitsPerPixel;
}

// A square picture whose pixels hold every palette index, every 16-bit value (256 x 256), or, for
// the wider pixels, both extreme values and random ones (64 x 64).
inline bmp::Image LayoutImage(const PixelLayout& layout, std::uint32_t seed = 1) {
    const std::int32_t side = layout.bitsPerPixel == 16 ? 256 : 64;
    bmp::Image image;
    image.Width = side;
    image.Height = side;
    image.BitsPerPixel = layout.bitsPerPixel;
    image.Palette = layout.palette;
    image.Masks = layout.masks;
    const std::uint64_t count = ValueCount(layout);
    const std::uint32_t pixels = static_cast<std::uint32_t>(side * side);
    std::mt19937 random(seed);
    for (std::uint32_t i = 0; i < pixels; ++i) {
        std::uint64_t value = i < count ? i : random() % count;
        if (count > pixels) {
            value = i == 0 ? 0 : i == 1 ? count - 1 : random() % count;
        }
        image.Values.push_back(static_cast<std::uint32_t>(value));
    }
    return image;
}
