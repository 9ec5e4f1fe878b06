/*
 * Turns a PNG picture held in memory into a BMP picture held in memory. PngToBmp first asks
 * WhyNotBmp and throws on any reason it gives; this refusal of 16-bit samples is what lets the
 * code below read one byte per sample. It then picks one of three layouts: 32 bits with alpha, 24
 * bits, or palette indices. Transparency has to be tested first, because the other two layouts
 * have no place for alpha. Each builder fills out.Values in the order of image.Pixels, so no row
 * is turned over here.
 */
#include <algorithm>
#include <cstddef>
#include <limits>

#include "formats/PictureConversion.h"
#include "support/Exceptions.h"

namespace {

using png::ColourType;

// Reads the samples of one pixel of an 8-bit-or-less picture.
struct PixelReader {
    const png::Image& Image;
    std::size_t BytesPerPixel;

    std::uint8_t Sample(std::size_t pixel, std::size_t sample) const {
        return Image.Pixels[pixel * BytesPerPixel + sample];
    }
};

// Some pixel may be less than opaque: only a 32-bit BMP with alpha holds that.
bool MayBeTransparent(const png::Image& image) {
    // An alpha channel counts without a look at the pixels, so a fully opaque RGBA picture also
    // becomes 32-bit.
    if (image.Colour == ColourType::GrayAlpha || image.Colour == ColourType::Rgba) {
        return true;
    }
    if (!image.Transparent) {
        return false;
    }
    const auto& alpha = image.Transparent->PaletteAlpha;
    // For gray and RGB the transparency is a key colour, and its presence is enough. A palette
    // picture needs an entry below 255, whether or not a pixel uses that entry.
    return image.Colour != ColourType::Palette ||
           std::any_of(alpha.begin(), alpha.end(), [](std::uint8_t a) { return a != 255; });
}

// A gray sample of `depth` bits on the 0..255 scale (exact: every depth divides into it).
std::uint32_t GrayLevel(std::uint32_t sample, std::uint8_t depth) {
    // At 4 bits, sample 5 gives 5 * 255 / 15 = 85; at 1 bit, sample 1 gives 255; at 8 bits the
    // sample comes back unchanged.
    return sample * 255 / ((1u << depth) - 1);
}

std::uint32_t Rgb(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    return red << 16 | green << 8 | blue;
}

// 0xAARRGGBB of one pixel.
std::uint32_t ArgbOf(const png::Image& image, const PixelReader& in, std::size_t pixel) {
    const png::Transparency none;
    const png::Transparency& clear = image.Transparent ? *image.Transparent : none;
    const bool keyed = image.Transparent.has_value();
    switch (image.Colour) {
        case ColourType::Gray: {
            const std::uint32_t gray = in.Sample(pixel, 0);
            const std::uint32_t level = GrayLevel(gray, image.BitDepth);
            // The key is compared with the raw sample, not with its level: at 4 bits a key of 5
            // matches sample 5, whose level is 85.
            const std::uint32_t alpha = keyed && gray == clear.Gray ? 0 : 255;
            return alpha << 24 | Rgb(level, level, level);
        }
        case ColourType::GrayAlpha: {
            const std::uint32_t level = in.Sample(pixel, 0);
            return std::uint32_t{in.Sample(pixel, 1)} << 24 | Rgb(level, level, level);
        }
        case ColourType::Rgb: {
            const std::uint32_t r = in.Sample(pixel, 0), g = in.Sample(pixel, 1),
                                b = in.Sample(pixel, 2);
            const bool hidden = keyed && r == clear.Red && g == clear.Green && b == clear.Blue;
            return (hidden ? 0u : 255u) << 24 | Rgb(r, g, b);
        }
        case ColourType::Rgba:
            return std::uint32_t{in.Sample(pixel, 3)} << 24 |
                   Rgb(in.Sample(pixel, 0), in.Sample(pixel, 1), in.Sample(pixel, 2));
        case ColourType::Palette: {
            const std::uint8_t index = in.Sample(pixel, 0);
            const png::PaletteEntry& entry = image.Palette[index];
            // The alpha list may be shorter than the palette, and entries past its end are opaque:
            // with two alphas, index 3 gets 255.
            const std::uint32_t alpha =
                index < clear.PaletteAlpha.size() ? clear.PaletteAlpha[index] : 255;
            return alpha << 24 | Rgb(entry.Red, entry.Green, entry.Blue);
        }
    }
    return 0;
}

void ToArgb32(const png::Image& image, bmp::Image& out) {
    out.BitsPerPixel = 32;
    out.Header = bmp::HeaderKind::V4;
    out.LoadedCompression = bmp::Compression::Bitfields;
    // These masks must agree with the shifts in ArgbOf and Rgb: red at bit 16, green at 8, blue at
    // 0 and alpha at 24.
    out.Masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    const PixelReader in{image, static_cast<std::size_t>(png::BytesPerPixel(image))};
    const std::size_t pixels = std::size_t{image.Width} * image.Height;
    out.Values.reserve(pixels);
    for (std::size_t pixel = 0; pixel < pixels; ++pixel) {
        out.Values.push_back(ArgbOf(image, in, pixel));
    }
}

void ToRgb24(const png::Image& image, bmp::Image& out) {
    out.BitsPerPixel = 24;
    const PixelReader in{image, 3};
    const std::size_t pixels = std::size_t{image.Width} * image.Height;
    out.Values.reserve(pixels);
    for (std::size_t pixel = 0; pixel < pixels; ++pixel) {
        out.Values.push_back(Rgb(in.Sample(pixel, 0), in.Sample(pixel, 1), in.Sample(pixel, 2)));
    }
}

// Palette and gray pictures keep their indices or levels: BMP has 1, 4 and 8 bits (2 bits is
// held at 4), and gray becomes a palette of its levels.
void ToIndexed(const png::Image& image, bmp::Image& out) {
    // Indices 0 to 3 of a 2-bit picture fit into 4 bits as they are, so neither the values nor the
    // palette need to change.
    out.BitsPerPixel = image.BitDepth == 2 ? 4 : image.BitDepth;
    if (image.Colour == ColourType::Palette) {
        for (const png::PaletteEntry& entry : image.Palette) {
            out.Palette.push_back(Rgb(entry.Red, entry.Green, entry.Blue));
        }
    } else {
        // Entry n is the level of sample n, which lets the gray samples serve as indices. Two bits
        // give the four entries 0, 85, 170 and 255.
        for (std::uint32_t gray = 0; gray < (1u << image.BitDepth); ++gray) {
            const std::uint32_t level = GrayLevel(gray, image.BitDepth);
            out.Palette.push_back(Rgb(level, level, level));
        }
    }
    out.Values.assign(image.Pixels.begin(), image.Pixels.end());
}

std::int32_t PelsPerMeter(std::uint32_t perUnit) {
    // BMP's field is signed, so a larger number is held at the top: 3,000,000,000 becomes
    // 2,147,483,647 instead of turning negative.
    return static_cast<std::int32_t>(
        std::min<std::uint32_t>(perUnit, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

std::string WhyNotBmp(const png::Image& image) {
    if (image.BitDepth == 16) {
        return "its samples have 16 bits, and a BMP file holds at most 8 bits a channel";
    }
    return "";
}

bmp::Image PngToBmp(const png::Image& image) {
    if (const std::string why = WhyNotBmp(image); !why.empty()) {
        throw EInvalidGraphic("Cannot write the picture as BMP: " + why + ".");
    }
    bmp::Image out;
    out.Width = static_cast<std::int32_t>(image.Width);
    out.Height = static_cast<std::int32_t>(image.Height);
    // Unit 1 is the metre in PNG. With another unit the numbers give only the pixel's proportions,
    // so the BMP's fields keep their defaults.
    if (image.Physical && image.Physical->Unit == 1) {
        out.XPelsPerMeter = PelsPerMeter(image.Physical->X);
        out.YPelsPerMeter = PelsPerMeter(image.Physical->Y);
    }
    if (MayBeTransparent(image)) {
        ToArgb32(image, out);
    } else if (image.Colour == ColourType::Rgb) {
        ToRgb24(image, out);
    } else {
        ToIndexed(image, out);
    }
    return out;
}
