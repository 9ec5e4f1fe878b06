/*
 * Converts a whole picture between the PNG codec's form and the exchange form shared with other
 * formats. Layout, depth, palette, transparency and resolution are mapped here, while colour
 * descriptions go through ColourToExchange and ColourFromExchange. The samples are moved across
 * unchanged in both directions, so their layout is the same on either side. Both conversions
 * consume the picture they are given.
 */
#include <string>
#include <utility>

#include "formats/png/PngFormatParts.h"
#include "support/Exceptions.h"

namespace formats::png_entry {
namespace {

SampleLayout LayoutOf(png::ColourType colour) {
    switch (colour) {
        case png::ColourType::Gray:
            return SampleLayout::Gray;
        case png::ColourType::GrayAlpha:
            return SampleLayout::GrayAlpha;
        case png::ColourType::Rgb:
            return SampleLayout::Rgb;
        case png::ColourType::Rgba:
            return SampleLayout::Rgba;
        case png::ColourType::Palette:
            return SampleLayout::Palette;
    }
    // Only a value outside the enumeration gets here; the switch names each colour type, and
    // ColourOf below is its exact inverse.
    return SampleLayout::Rgb;
}

png::ColourType ColourOf(SampleLayout layout) {
    switch (layout) {
        case SampleLayout::Gray:
            return png::ColourType::Gray;
        case SampleLayout::GrayAlpha:
            return png::ColourType::GrayAlpha;
        case SampleLayout::Rgb:
            return png::ColourType::Rgb;
        case SampleLayout::Rgba:
            return png::ColourType::Rgba;
        case SampleLayout::Palette:
            return png::ColourType::Palette;
    }
    return png::ColourType::Rgb;
}

}  // namespace

PixelShape ShapeOf(const png::Image& image) {
    PixelShape shape{LayoutOf(image.Colour), image.BitDepth};
    if (image.Transparent) {
        const bool palette = image.Colour == png::ColourType::Palette;
        if (palette) {
            shape.Alphas = PaletteAlphaOf(image.Transparent->PaletteAlpha);
        }
        // Outside a palette, a transparent colour counts by merely being there. A palette counts
        // only if its alphas are not all opaque, so a tRNS chunk full of 255 does not make the
        // picture transparent.
        shape.TransparentWithoutAlpha = !palette || shape.Alphas != PaletteAlpha::Opaque;
    }
    return shape;
}

std::string WhyNotHeld(const PixelShape& shape) {
    // An empty answer means the picture can be held. Only the depth is looked at: 16 passes, 17
    // does not.
    if (shape.BitDepth > 16) {
        return "a channel of its pixels has more than 16 bits, more than a PNG file holds";
    }
    return "";
}

ExchangePicture ToExchange(png::Image image) {
    ExchangePicture out;
    out.Width = image.Width;
    out.Height = image.Height;
    out.Shape = ShapeOf(image);
    for (const png::PaletteEntry& entry : image.Palette) {
        out.Palette.push_back({entry.Red, entry.Green, entry.Blue});
    }
    if (const auto& clear = image.Transparent) {
        out.Transparent =
            Transparency{clear->PaletteAlpha, clear->Gray, clear->Red, clear->Green, clear->Blue};
    }
    // Unit 1 is the metre. With any other unit the two numbers give only a pixel's proportions, so
    // no resolution is claimed.
    if (image.Physical && image.Physical->Unit == 1) {
        out.Resolution = PixelsPerMetre{image.Physical->X, image.Physical->Y};
    }
    ColourToExchange(image, out);
    LeaveBehind(image, out);
    // Moved last, because the calls above are still given the image and should see it whole.
    out.Samples = std::move(image.Pixels);
    return out;
}

png::Image FromExchange(ExchangePicture picture) {
    // Must come before the depth is narrowed to a byte below: a depth of 300 would turn into 44
    // there.
    if (const std::string why = WhyNotHeld(picture.Shape); !why.empty()) {
        throw EInvalidGraphic("Cannot write the picture as PNG: " + why + ".");
    }
    png::Image out;
    out.Width = picture.Width;
    out.Height = picture.Height;
    out.BitDepth = static_cast<std::uint8_t>(picture.Shape.BitDepth);
    out.Colour = ColourOf(picture.Shape.Layout);
    for (const RgbColour& entry : picture.Palette) {
        out.Palette.push_back({entry.Red, entry.Green, entry.Blue});
    }
    if (const auto& clear = picture.Transparent) {
        out.Transparent = png::Transparency{clear->PaletteAlpha, clear->Gray, clear->Red,
                                            clear->Green, clear->Blue};
    }
    if (picture.Resolution) {
        // The exchange form counts pixels per metre, hence unit 1, the same one ToExchange
        // accepts.
        out.Physical = png::PhysicalSize{picture.Resolution->X, picture.Resolution->Y, 1};
    }
    ColourFromExchange(picture.Colour, out);
    out.Pixels = std::move(picture.Samples);
    return out;
}

}  // namespace formats::png_entry
