#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/png/PngImage.h"

// The PNG pictures of tests/data/png, one per colour type and depth, made by make_fixtures.py
// there. Their samples follow a formula, computed here as well, so a test can tell what each
// pixel must hold without trusting the reader it tests.
struct PngFixture {
    const char* File;
    png::ColourType Colour;
    std::uint8_t Depth;
    std::uint32_t Side;
    std::uint32_t PaletteEntries;  // palette pictures only
    bool Interlaced;
};

inline const std::vector<PngFixture>& PngFixtures() {
    using enum png::ColourType;
    static const std::vector<PngFixture> fixtures{
        {"pal1-18.png", Palette, 1, 18, 2, false},
        {"pal2-19.png", Palette, 2, 19, 3, false},
        {"pal4-20.png", Palette, 4, 20, 16, false},
        {"pal8-21.png", Palette, 8, 21, 200, false},
        {"gray1-9.png", Gray, 1, 9, 0, false},
        {"gray2-10.png", Gray, 2, 10, 0, false},
        {"gray4-11.png", Gray, 4, 11, 0, false},
        {"gray8-12.png", Gray, 8, 12, 0, false},
        {"gray16-13.png", Gray, 16, 13, 0, false},
        {"gray8-trns-7.png", Gray, 8, 7, 0, false},
        {"graya8-14.png", GrayAlpha, 8, 14, 0, false},
        {"graya16-8.png", GrayAlpha, 16, 8, 0, false},
        {"rgb8-15.png", Rgb, 8, 15, 0, false},
        {"rgb8-trns-6.png", Rgb, 8, 6, 0, false},
        {"rgb16-16.png", Rgb, 16, 16, 0, false},
        {"rgba8-17.png", Rgba, 8, 17, 0, false},
        {"rgba16-5.png", Rgba, 16, 5, 0, false},
        {"rgb8-interlaced-22.png", Rgb, 8, 22, 0, true},
        {"gray16-interlaced-23.png", Gray, 16, 23, 0, true},
        {"gray2-interlaced-11.png", Gray, 2, 11, 0, true},
    };
    return fixtures;
}

inline std::string PngFixturePath(const std::string& name) {
    return std::string(TORVELLE_TEST_DATA) + "/png/" + name;
}

// "rgb8_interlaced_22" for "rgb8-interlaced-22.png": a name GoogleTest takes.
inline std::string PngCaseName(const PngFixture& fixture) {
    std::string name = fixture.File;
    name = name.substr(0, name.find('.'));
    for (char& c : name) {
        if (c == '-') {
            c = '_';
        }
    }
    return name;
}

inline std::uint32_t FixtureSample(std::uint32_t x, std::uint32_t y, std::uint32_t s,
                                   std::uint32_t modulus) {
    return (4099 * x + 257 * y + 12345 * s + 77 * x * y) % modulus;
}

// Image::Pixels as the file must decode: a byte per pixel below 8 bits, big-endian 16-bit samples.
inline std::vector<std::uint8_t> ExpectedPixels(const PngFixture& fixture) {
    const std::uint32_t modulus = fixture.Colour == png::ColourType::Palette
                                      ? fixture.PaletteEntries
                                      : std::uint32_t{1} << fixture.Depth;
    const int samples = png::SamplesPerPixel(fixture.Colour);
    std::vector<std::uint8_t> pixels;
    for (std::uint32_t y = 0; y < fixture.Side; ++y) {
        for (std::uint32_t x = 0; x < fixture.Side; ++x) {
            for (int s = 0; s < samples; ++s) {
                const std::uint32_t value =
                    FixtureSample(x, y, static_cast<std::uint32_t>(s), modulus);
                if (fixture.Depth == 16) {
                    pixels.push_back(static_cast<std::uint8_t>(value >> 8));
                }
                pixels.push_back(static_cast<std::uint8_t>(value));
            }
        }
    }
    return pixels;
}

// The entries the pixels use, then black up to 2^depth: Pillow writes the palette that long.
inline std::vector<png::PaletteEntry> ExpectedPalette(const PngFixture& fixture) {
    std::vector<png::PaletteEntry> palette;
    for (std::uint32_t i = 0; i < (std::uint32_t{1} << fixture.Depth); ++i) {
        if (i < fixture.PaletteEntries) {
            palette.push_back({static_cast<std::uint8_t>(37 * i % 256),
                               static_cast<std::uint8_t>(91 * i % 256),
                               static_cast<std::uint8_t>((53 * i + 7) % 256)});
        } else {
            palette.push_back({0, 0, 0});
        }
    }
    return palette;
}
