#include "formats/ExchangePicture.h"

#include <algorithm>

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
    return 1;
}

int BytesPerPixel(const PixelShape& shape) {
    return SamplesPerPixel(shape.Layout) * (shape.BitDepth > 8 ? 2 : 1);
}

PaletteAlpha PaletteAlphaOf(std::span<const std::uint8_t> alphas) {
    const auto clear = std::count(alphas.begin(), alphas.end(), std::uint8_t{0});
    const auto opaque = std::count(alphas.begin(), alphas.end(), std::uint8_t{255});
    if (clear + opaque < static_cast<std::ptrdiff_t>(alphas.size()) || clear > 1) {
        return PaletteAlpha::Varied;
    }
    return clear == 1 ? PaletteAlpha::OneClear : PaletteAlpha::Opaque;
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
