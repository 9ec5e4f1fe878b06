/*
 * Turns a decoded BMP picture into a PNG picture in memory. BmpToPng first asks WhyNotPng whether
 * the channels fit, then sets size and resolution and hands the pixels to one of three converters,
 * chosen by bits per pixel: palette, masks or plain RGB. Each converter sets the colour type and
 * bit depth as well as the pixels.
 */
#include <algorithm>

#include "formats/PictureConversion.h"
#include "formats/bmp/BmpRules.h"
#include "formats/bmp/ChannelShape.h"
#include "support/Exceptions.h"

namespace {

using bmp::detail::ChannelShape;

struct Shapes {
    ChannelShape Red, Green, Blue, Alpha;
    int WidestBits() const { return std::max({Red.Bits, Green.Bits, Blue.Bits, Alpha.Bits}); }
};

Shapes ShapesOf(const bmp::Image& image) {
    return {ChannelShape::Of(image.Masks.Red), ChannelShape::Of(image.Masks.Green),
            ChannelShape::Of(image.Masks.Blue), ChannelShape::Of(image.Masks.Alpha)};
}

// At these two depths the channels are found through the picture's masks; the other depths never
// look at them.
bool IsMasked(const bmp::Image& image) {
    return image.BitsPerPixel == 16 || image.BitsPerPixel == 32;
}

void FromPalette(const bmp::Image& image, png::Image& out) {
    out.Colour = png::ColourType::Palette;
    out.BitDepth = static_cast<std::uint8_t>(image.BitsPerPixel);
    // Palette entries hold red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7: 0x00FF8000
    // becomes 255, 128, 0.
    for (std::uint32_t rgb : image.Palette) {
        out.Palette.push_back({static_cast<std::uint8_t>(rgb >> 16),
                               static_cast<std::uint8_t>(rgb >> 8),
                               static_cast<std::uint8_t>(rgb)});
    }
    out.Pixels.reserve(image.Values.size());
    // Each index takes a whole byte here, even when BitDepth is below 8.
    for (std::uint32_t index : image.Values) {
        out.Pixels.push_back(static_cast<std::uint8_t>(index));
    }
}

void FromRgb24(const bmp::Image& image, png::Image& out) {
    out.Colour = png::ColourType::Rgb;
    out.BitDepth = 8;
    out.Pixels.reserve(image.Values.size() * 3);
    for (std::uint32_t rgb : image.Values) {
        out.Pixels.insert(out.Pixels.end(),
                          {static_cast<std::uint8_t>(rgb >> 16),
                           static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb)});
    }
}

// The channel on the 0..65535 scale, rounded to the nearest level as ChannelShape::Widen rounds
// to 0..255.
std::uint32_t Widen16(const ChannelShape& shape, std::uint32_t pixel) {
    if (shape.Bits == 0) {
        return 0;
    }
    // Adding half the divisor rounds to nearest. With a largest level of 1023, level 512 gives
    // (33553920 + 511) / 1023 = 32800, where plain division would give 32799. The 64-bit product
    // has room for any 32-bit level.
    const std::uint64_t level = (pixel & shape.Mask) >> shape.Shift;
    const std::uint64_t largest = shape.Largest();
    return static_cast<std::uint32_t>((level * 65535 + largest / 2) / largest);
}

void PutChannel(const ChannelShape& shape, std::uint32_t pixel, bool wide, png::Image& out) {
    if (wide) {
        const std::uint32_t level = Widen16(shape, pixel);
        // 16-bit samples go high byte first, as PNG stores them: 32800 (0x8020) becomes 0x80,
        // 0x20.
        out.Pixels.push_back(static_cast<std::uint8_t>(level >> 8));
        out.Pixels.push_back(static_cast<std::uint8_t>(level));
    } else {
        out.Pixels.push_back(static_cast<std::uint8_t>(shape.Widen(pixel)));
    }
}

void FromMasks(const bmp::Image& image, png::Image& out) {
    const Shapes shapes = ShapesOf(image);
    const bool hasAlpha = shapes.Alpha.Bits > 0;
    // One depth serves all channels, so the widest decides: 5-6-5 bits give 8-bit samples, while
    // 10-10-10 with 2 bits of alpha gives 16-bit samples, the alpha widened too.
    const bool wide = shapes.WidestBits() > 8;
    out.Colour = hasAlpha ? png::ColourType::Rgba : png::ColourType::Rgb;
    out.BitDepth = wide ? 16 : 8;
    out.Pixels.reserve(image.Values.size() * static_cast<std::size_t>(png::BytesPerPixel(out)));
    for (std::uint32_t pixel : image.Values) {
        PutChannel(shapes.Red, pixel, wide, out);
        PutChannel(shapes.Green, pixel, wide, out);
        PutChannel(shapes.Blue, pixel, wide, out);
        if (hasAlpha) {
            PutChannel(shapes.Alpha, pixel, wide, out);
        }
    }
}

}  // namespace

// An empty result means the picture can be written. The depth is tested first, so masks are read
// just for the depths that use them.
std::string WhyNotPng(const bmp::Image& image) {
    if (IsMasked(image) && ShapesOf(image).WidestBits() > 16) {
        return "a channel of its pixels has more than 16 bits, more than a PNG file holds";
    }
    return "";
}

png::Image BmpToPng(const bmp::Image& image) {
    if (const std::string why = WhyNotPng(image); !why.empty()) {
        throw EInvalidGraphic("Cannot write the picture as PNG: " + why + ".");
    }
    png::Image out;
    out.Width = static_cast<std::uint32_t>(image.Width);
    out.Height = static_cast<std::uint32_t>(image.Height);
    // Both values must be positive, or the PNG gets no physical size: cast to unsigned, -1 would
    // turn into 4294967295.
    if (image.XPelsPerMeter > 0 && image.YPelsPerMeter > 0) {
        out.Physical = png::PhysicalSize{static_cast<std::uint32_t>(image.XPelsPerMeter),
                                         static_cast<std::uint32_t>(image.YPelsPerMeter), 1};
    }
    if (bmp::IsIndexed(image.BitsPerPixel)) {
        FromPalette(image, out);
    } else if (IsMasked(image)) {
        FromMasks(image, out);
    } else {
        FromRgb24(image, out);
    }
    return out;
}
