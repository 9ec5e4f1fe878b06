#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// The one form a picture takes on its way from one format to another: every format converts to
// and from it alone, so a new format brings two conversions, not one for each other format. Its
// sample layouts are those most picture files share (gray, palette, RGB, each with or without
// alpha), so a conversion through it changes no pixel where the target can hold the picture.
namespace formats {

enum class SampleLayout : std::uint8_t { Gray, GrayAlpha, Rgb, Rgba, Palette };

// How the pixels are stored, without the pixels: what a format looks at to tell whether it can
// hold a picture exactly.
struct PixelShape {
    SampleLayout Layout = SampleLayout::Rgb;
    // Bits a sample: 1, 2, 4 or 8 (gray and palette), 8 or 16. A picture may need more (a BMP mask
    // of 24 bits): its shape says so, and no format takes it.
    int BitDepth = 8;
};

// Samples per pixel of a layout (1 to 4).
int SamplesPerPixel(SampleLayout layout);

// The bytes one pixel takes in ExchangePicture::Samples: 1 below 8 bits, up to 8 for 16-bit RGBA.
int BytesPerPixel(const PixelShape& shape);

struct RgbColour {
    std::uint8_t Red = 0;
    std::uint8_t Green = 0;
    std::uint8_t Blue = 0;
};

// An alpha for each palette entry (the first entries only), or the one gray or RGB sample value
// that is fully transparent.
struct Transparency {
    std::vector<std::uint8_t> PaletteAlpha;
    std::uint16_t Gray = 0;
    std::uint16_t Red = 0;
    std::uint16_t Green = 0;
    std::uint16_t Blue = 0;
};

struct PixelsPerMetre {
    std::uint32_t X = 0;
    std::uint32_t Y = 0;
};

struct ExchangePicture {
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    PixelShape Shape;
    std::vector<RgbColour> Palette;  // the colours of a Palette layout's indices
    std::optional<Transparency> Transparent;
    std::optional<PixelsPerMetre> Resolution;
    // BytesPerPixel(Shape) bytes per pixel, top row first, left to right, with no padding: a depth
    // under 8 bits takes a whole byte per pixel (its value in the low bits), 16-bit samples are
    // big-endian.
    std::vector<std::uint8_t> Samples;
};

}  // namespace formats
