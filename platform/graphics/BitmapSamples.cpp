/*
 * Turns decoded samples into a bitmap the canvas can edit, and turns the edited values back into
 * samples for saving. BitmapOfSamples first rejects what the canvas cannot carry, then builds a
 * 24-bit image for colour layouts or an 8-bit one with a palette for the rest. The sample shape
 * and the shared alpha have no place in those values, so they travel beside the image in a
 * SampleForm. SamplesOfBitmap needs that same form to lay the samples out again in the order
 * ValuesOf read them.
 */
#include "platform/graphics/BitmapSamples.h"

#include <string>

#include "platform/graphics/Graphics.h"
#include "support/Exceptions.h"

using formats::SampleLayout;

namespace {

bool HasAlpha(SampleLayout layout) {
    return layout == SampleLayout::GrayAlpha || layout == SampleLayout::Rgba;
}

bool HasColours(SampleLayout layout) {
    return layout == SampleLayout::Rgb || layout == SampleLayout::Rgba;
}

// The canvas moves colours and leaves the alpha where it was, so only an alpha every pixel
// shares comes back where it belongs.
std::uint8_t SharedAlpha(const formats::ExchangePicture& picture) {
    const std::size_t step = static_cast<std::size_t>(SamplesPerPixel(picture.Shape.Layout));
    const std::vector<std::uint8_t>& samples = picture.Samples;
    if (samples.empty()) {
        return 255;
    }
    // Alpha is the last sample of its pixel, so the scan starts at step - 1 and moves a whole
    // pixel at a time.
    const std::uint8_t first = samples[step - 1];
    for (std::size_t i = step - 1; i < samples.size(); i += step) {
        if (samples[i] != first) {
            throw EColoursLoseValues(
                "This picture keeps a transparency for each pixel beside its colours, which the "
                "window cannot move with them.");
        }
    }
    return first;
}

// Each level of `depth` bits on the 0..255 scale, as a colour.
std::vector<std::uint32_t> GrayPalette(int depth) {
    // BitmapOfSamples has already refused depths above 8, so the shift is in range and the palette
    // has at most 256 entries.
    const std::uint32_t largest = (1u << depth) - 1;
    std::vector<std::uint32_t> palette;
    for (std::uint32_t level = 0; level <= largest; ++level) {
        // For 2 bits the largest level is 3, so level 1 gives 1 * 255 / 3 = 85, and the
        // multiplication repeats it in all three channels as 0x555555.
        palette.push_back(level * 255 / largest * 0x010101u);
    }
    return palette;
}

std::vector<std::uint32_t> PaletteOf(const formats::ExchangePicture& picture) {
    if (picture.Shape.Layout != SampleLayout::Palette) {
        return GrayPalette(picture.Shape.BitDepth);
    }
    std::vector<std::uint32_t> palette;
    for (const formats::RgbColour& entry : picture.Palette) {
        // Red goes in the high byte here, the reverse of the order in a TColor.
        palette.push_back(std::uint32_t{entry.Red} << 16 | std::uint32_t{entry.Green} << 8 |
                          entry.Blue);
    }
    return palette;
}

std::vector<std::uint32_t> ValuesOf(const formats::ExchangePicture& picture) {
    const std::size_t step = static_cast<std::size_t>(SamplesPerPixel(picture.Shape.Layout));
    const std::vector<std::uint8_t>& samples = picture.Samples;
    std::vector<std::uint32_t> values(samples.size() / step);
    const bool colours = HasColours(picture.Shape.Layout);
    // The first sample of pixel i is at i * step; an alpha sample is stepped over, since
    // SharedAlpha has already kept it.
    for (std::size_t i = 0, at = 0; i < values.size(); ++i, at += step) {
        values[i] = colours ? std::uint32_t{samples[at]} << 16 |
                                  std::uint32_t{samples[at + 1]} << 8 | samples[at + 2]
                            : samples[at];
    }
    return values;
}

}  // namespace

SampledBitmap BitmapOfSamples(const formats::ExchangePicture& picture) {
    const formats::PixelShape& shape = picture.Shape;
    if (shape.BitDepth > 8) {
        throw EColoursLoseValues(
            "This picture keeps more than 8 bits for a colour, which the window can neither "
            "show nor save unchanged.");
    }
    const bool colours = HasColours(shape.Layout);
    // A colour value gives each channel exactly one byte, so samples of several channels must be 8
    // bits deep.
    if ((colours || HasAlpha(shape.Layout)) && shape.BitDepth != 8) {
        throw EInvalidGraphic("Invalid picture: " + std::to_string(shape.BitDepth) +
                              "-bit samples of more than one channel");
    }
    SampledBitmap sampled;
    sampled.Form.Shape = shape;
    if (HasAlpha(shape.Layout)) {
        sampled.Form.Alpha = SharedAlpha(picture);
    }
    bmp::Image& image = sampled.Image;
    image.Width = static_cast<std::int32_t>(picture.Width);
    image.Height = static_cast<std::int32_t>(picture.Height);
    // Gray and palette pictures get 8 bits whatever their own depth; the real depth stays in
    // Form.Shape. A 2-bit gray picture thus becomes an 8-bit image with four palette entries.
    image.BitsPerPixel = colours ? 24 : 8;
    if (!colours) {
        image.Palette = PaletteOf(picture);
    }
    image.Values = ValuesOf(picture);
    return sampled;
}

std::vector<std::uint8_t> SamplesOfBitmap(const bmp::Image& image, const SampleForm& form) {
    const SampleLayout layout = form.Shape.Layout;
    const bool colours = HasColours(layout);
    const bool alpha = HasAlpha(layout);
    std::vector<std::uint8_t> samples;
    samples.reserve(image.Values.size() * static_cast<std::size_t>(SamplesPerPixel(layout)));
    for (const std::uint32_t value : image.Values) {
        if (colours) {
            // Undoes the packing in ValuesOf: 0x102030 gives the samples 0x10, 0x20, 0x30.
            samples.insert(samples.end(), {static_cast<std::uint8_t>(value >> 16),
                                           static_cast<std::uint8_t>(value >> 8),
                                           static_cast<std::uint8_t>(value)});
        } else {
            samples.push_back(static_cast<std::uint8_t>(value));
        }
        if (alpha) {
            samples.push_back(form.Alpha);
        }
    }
    return samples;
}
