/*
 * Turns an exchange picture into one of three stored forms: 32-bit with alpha, 24-bit colour, or
 * palette indices. FromExchange refuses samples it cannot hold, fills in size, resolution and
 * colour space, then hands the half-built image to one of ToArgb32, ToRgb24 and ToIndexed, which
 * sets the depth and the pixel values. Transparency is tested before the layout, so the 24-bit and
 * indexed paths never have to deal with alpha. The pixel code takes a sample to be one byte, which
 * the depth check at the start ensures.
 */
#include <algorithm>
#include <cstddef>
#include <limits>
#include <string>

#include "formats/bmp/BmpFormatParts.h"
#include "support/Exceptions.h"

namespace formats::bmp_entry {
namespace {

// Reads the samples of one pixel of an 8-bit-or-less picture.
struct PixelReader {
    // Held by reference, so the picture has to outlive the reader.
    const ExchangePicture& Picture;
    // Also the number of samples in a pixel, as each sample is one byte here.
    std::size_t BytesPerPixel;

    // Does no range check. In an RGB picture, sample 1 (green) of pixel 2 is byte 2 * 3 + 1 = 7.
    std::uint8_t Sample(std::size_t pixel, std::size_t sample) const {
        return Picture.Samples[pixel * BytesPerPixel + sample];
    }
};

// Some pixel may be less than opaque: only a 32-bit BMP with alpha holds that.
bool MayBeTransparent(const ExchangePicture& picture) {
    const SampleLayout layout = picture.Shape.Layout;
    if (layout == SampleLayout::GrayAlpha || layout == SampleLayout::Rgba) {
        return true;
    }
    // For gray and RGB a Transparent value is a colour key. Its presence alone counts, without
    // looking for a pixel that matches it. A palette counts only if some entry's alpha is below
    // 255, so an all-opaque alpha list keeps the picture indexed.
    if (!picture.Transparent) {
        return false;
    }
    const auto& alpha = picture.Transparent->PaletteAlpha;
    return layout != SampleLayout::Palette ||
           std::any_of(alpha.begin(), alpha.end(), [](std::uint8_t a) { return a != 255; });
}

// A gray sample of `depth` bits on the 0..255 scale (exact: every depth divides into it).
std::uint32_t GrayLevel(std::uint32_t sample, int depth) {
    // Multiplies before dividing to stay exact: at 2 bits, sample 2 gives 2 * 255 / 3 = 170.
    return sample * 255 / ((1u << depth) - 1);
}

// Each channel must be at most 255 or it would spill into its neighbour. The top byte stays 0,
// ready for an alpha to be ORed in.
std::uint32_t Rgb(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    return red << 16 | green << 8 | blue;
}

// 0xAARRGGBB of one pixel.
std::uint32_t ArgbOf(const ExchangePicture& picture, const PixelReader& in, std::size_t pixel) {
    const Transparency none;
    const Transparency& clear = picture.Transparent ? *picture.Transparent : none;
    const bool keyed = picture.Transparent.has_value();
    switch (picture.Shape.Layout) {
        case SampleLayout::Gray: {
            const std::uint32_t gray = in.Sample(pixel, 0);
            const std::uint32_t level = GrayLevel(gray, picture.Shape.BitDepth);
            // The key is compared with the raw sample, not the scaled level: at 4 bits, key 7
            // matches sample 7, whose level is 119.
            const std::uint32_t alpha = keyed && gray == clear.Gray ? 0 : 255;
            return alpha << 24 | Rgb(level, level, level);
        }
        case SampleLayout::GrayAlpha: {
            const std::uint32_t level = in.Sample(pixel, 0);
            return std::uint32_t{in.Sample(pixel, 1)} << 24 | Rgb(level, level, level);
        }
        case SampleLayout::Rgb: {
            const std::uint32_t r = in.Sample(pixel, 0), g = in.Sample(pixel, 1),
                                b = in.Sample(pixel, 2);
            // All three channels must equal the key; a pixel that differs in one stays opaque.
            const bool hidden = keyed && r == clear.Red && g == clear.Green && b == clear.Blue;
            return (hidden ? 0u : 255u) << 24 | Rgb(r, g, b);
        }
        case SampleLayout::Rgba:
            return std::uint32_t{in.Sample(pixel, 3)} << 24 |
                   Rgb(in.Sample(pixel, 0), in.Sample(pixel, 1), in.Sample(pixel, 2));
        case SampleLayout::Palette: {
            const std::uint8_t index = in.Sample(pixel, 0);
            const RgbColour& entry = picture.Palette[index];
            // The alpha list may be shorter than the palette; entries past its end are opaque.
            const std::uint32_t alpha =
                index < clear.PaletteAlpha.size() ? clear.PaletteAlpha[index] : 255;
            return alpha << 24 | Rgb(entry.Red, entry.Green, entry.Blue);
        }
    }
    return 0;
}

std::size_t PixelCount(const ExchangePicture& picture) {
    // Widens before multiplying, so with a 64-bit size_t 70000 by 70000 gives 4,900,000,000 rather
    // than a wrapped 32-bit product.
    return std::size_t{picture.Width} * picture.Height;
}

// The masks describe exactly the bit places ArgbOf packs, so the two must change together.
void ToArgb32(const ExchangePicture& picture, bmp::Image& out) {
    out.BitsPerPixel = 32;
    out.Header = bmp::HeaderKind::V4;
    out.LoadedCompression = bmp::Compression::Bitfields;
    out.Masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    const PixelReader in{picture, static_cast<std::size_t>(BytesPerPixel(picture.Shape))};
    const std::size_t pixels = PixelCount(picture);
    out.Values.reserve(pixels);
    for (std::size_t pixel = 0; pixel < pixels; ++pixel) {
        out.Values.push_back(ArgbOf(picture, in, pixel));
    }
}

// Reached for RGB without a colour key, hence the fixed 3 bytes a pixel and no alpha. No masks are
// set, as 24-bit values are plain 0x00RRGGBB.
void ToRgb24(const ExchangePicture& picture, bmp::Image& out) {
    out.BitsPerPixel = 24;
    const PixelReader in{picture, 3};
    const std::size_t pixels = PixelCount(picture);
    out.Values.reserve(pixels);
    for (std::size_t pixel = 0; pixel < pixels; ++pixel) {
        out.Values.push_back(Rgb(in.Sample(pixel, 0), in.Sample(pixel, 1), in.Sample(pixel, 2)));
    }
}

// Palette and gray pictures keep their indices or levels: BMP has 1, 4 and 8 bits (2 bits is
// held at 4), and gray becomes a palette of its levels.
void ToIndexed(const ExchangePicture& picture, bmp::Image& out) {
    const int depth = picture.Shape.BitDepth;
    // Going from 2 bits to 4 changes no index: a 2-bit gray picture gets the four entries 0, 85,
    // 170 and 255, and its samples 0 to 3 still point at them.
    out.BitsPerPixel = static_cast<std::uint16_t>(depth == 2 ? 4 : depth);
    if (picture.Shape.Layout == SampleLayout::Palette) {
        for (const RgbColour& entry : picture.Palette) {
            out.Palette.push_back(Rgb(entry.Red, entry.Green, entry.Blue));
        }
    } else {
        for (std::uint32_t gray = 0; gray < (1u << depth); ++gray) {
            const std::uint32_t level = GrayLevel(gray, depth);
            out.Palette.push_back(Rgb(level, level, level));
        }
    }
    // Palette and gray pixels have one sample each, so samples map one to one onto values, each
    // byte widened to 32 bits.
    out.Values.assign(picture.Samples.begin(), picture.Samples.end());
}

// Caps at 2147483647, since a larger unsigned value such as 3000000000 would turn negative in the
// signed header field.
std::int32_t PelsPerMeter(std::uint32_t perUnit) {
    return static_cast<std::int32_t>(
        std::min<std::uint32_t>(perUnit, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

// An empty result means the shape can be held. Otherwise the text is a clause without a capital or
// full stop, because FromExchange sets it inside its own sentence.
std::string WhyNotHeld(const PixelShape& shape) {
    if (shape.BitDepth > 8) {
        return "its samples have " + std::to_string(shape.BitDepth) +
               " bits, and a BMP file holds at most 8 bits a channel";
    }
    return "";
}

bmp::Image FromExchange(const ExchangePicture& picture) {
    if (const std::string why = WhyNotHeld(picture.Shape); !why.empty()) {
        throw EInvalidGraphic("Cannot write the picture as BMP: " + why + ".");
    }
    bmp::Image out;
    out.Width = static_cast<std::int32_t>(picture.Width);
    out.Height = static_cast<std::int32_t>(picture.Height);
    // Without a resolution both fields keep their 0.
    if (picture.Resolution) {
        out.XPelsPerMeter = PelsPerMeter(picture.Resolution->X);
        out.YPelsPerMeter = PelsPerMeter(picture.Resolution->Y);
    }
    out.Colour = ColourFromExchange(picture.Colour);
    // Must come first: a keyed RGB picture or a palette with a see-through entry would otherwise
    // match a later branch and lose its transparency.
    if (MayBeTransparent(picture)) {
        ToArgb32(picture, out);
    } else if (picture.Shape.Layout == SampleLayout::Rgb) {
        ToRgb24(picture, out);
    } else {
        ToIndexed(picture, out);
    }
    return out;
}

}  // namespace formats::bmp_entry
