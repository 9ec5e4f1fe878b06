/*
 * Holds the rules of the exchange form that need code: how many bytes a pixel takes, how a
 * palette's transparency is classed, and whether a sample buffer fits its shape. CheckSamples
 * builds on BytesPerPixel, which builds on SamplesPerPixel, so a new layout must be added to the
 * switch there.
 */
#include "formats/ExchangePicture.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace formats {

int SamplesPerPixel(SampleLayout layout) {
    switch (layout) {
        case SampleLayout::Gray:
        case SampleLayout::Palette:
            return 1;
        case SampleLayout::GrayAlpha:
            return 2;
        case SampleLayout::Rgb:
            return 3;
        case SampleLayout::Rgba:
            return 4;
    }
    // Reached just for a value that is no named enumerator.
    return 1;
}

int BytesPerPixel(const PixelShape& shape) {
    return SamplesPerPixel(shape.Layout) * (shape.BitDepth > 8 ? 2 : 1);
}

PaletteAlpha PaletteAlphaOf(std::span<const std::uint8_t> alphas) {
    const auto clear = std::count(alphas.begin(), alphas.end(), std::uint8_t{0});
    const auto opaque = std::count(alphas.begin(), alphas.end(), std::uint8_t{255});
    // Alphas other than 0 and 255 make the sum fall short: {0, 128} counts 1 of 2, so Varied.
    // {255, 0} is OneClear, {0, 0} is Varied, and an empty list is Opaque.
    if (clear + opaque < static_cast<std::ptrdiff_t>(alphas.size()) || clear > 1) {
        return PaletteAlpha::Varied;
    }
    return clear == 1 ? PaletteAlpha::OneClear : PaletteAlpha::Opaque;
}

void CheckSamples(std::span<const std::uint8_t> samples, std::uint32_t width, std::uint32_t height,
                  const PixelShape& shape, std::size_t paletteEntries) {
    // Widening `width` first makes the whole product std::size_t; in 32 bits, 65536 x 65536 would
    // wrap to 0.
    const std::size_t expected = std::size_t{width} * height * BytesPerPixel(shape);
    if (samples.size() != expected) {
        throw std::invalid_argument(std::to_string(samples.size()) + " bytes of samples for a " +
                                    std::to_string(width) + " x " + std::to_string(height) +
                                    " picture that takes " + std::to_string(expected));
    }
    // Samples must stay below this limit: depth 4 allows 0 to 15, and a palette of 10 colours
    // lowers that to 0 to 9. An empty palette allows no sample at all. At 256 every byte value
    // fits, so the scan is skipped.
    std::size_t limit = shape.BitDepth < 8 ? std::size_t{1} << shape.BitDepth : 256;
    if (shape.Layout == SampleLayout::Palette) {
        limit = std::min(limit, paletteEntries);
    }
    if (limit < 256) {
        const auto beyond = std::find_if(samples.begin(), samples.end(),
                                         [limit](std::uint8_t sample) { return sample >= limit; });
        if (beyond != samples.end()) {
            // The byte offset serves as the pixel number because gray and palette pixels of up to
            // 8 bits take one byte each.
            throw std::invalid_argument("sample " + std::to_string(*beyond) + " at pixel " +
                                        std::to_string(beyond - samples.begin()) + " where only " +
                                        std::to_string(limit) + " are allowed");
        }
    }
}

std::string_view IntentName(RenderingIntent intent) {
    switch (intent) {
        case RenderingIntent::Perceptual:
            return "perceptual";
        case RenderingIntent::RelativeColorimetric:
            return "relative colorimetric";
        case RenderingIntent::Saturation:
            return "saturation";
        case RenderingIntent::AbsoluteColorimetric:
            return "absolute colorimetric";
    }
    return "perceptual";
}

}  // namespace formats
