/*
 * Hands a decoded JPEG picture over to the exchange form. ToExchange takes the image by value and
 * moves its profile and pixels out, so no samples are copied; a picture without a density leaves
 * the resolution unset.
 */
#include <cmath>
#include <cstdint>
#include <utility>

#include "formats/jpeg/JpegFormatParts.h"

namespace formats::jpeg_entry {
namespace {

// Dots per inch (unit 1) or per centimetre (unit 2), to the nearest pixel per metre.
std::uint32_t PerMetre(std::uint16_t dots, std::uint8_t unit) {
    // Metres per unit: 300 dots per inch is 300 / 0.0254 = 11811.02, so 11811. Any unit but 1
    // counts as centimetres.
    const double metres = unit == 1 ? 0.0254 : 0.01;
    return static_cast<std::uint32_t>(std::lround(dots / metres));
}

}  // namespace

PixelShape ShapeOf(const jpeg::Image& image) {
    return {image.Colour == jpeg::ColourModel::Gray ? SampleLayout::Gray : SampleLayout::Rgb, 8};
}

ExchangePicture ToExchange(jpeg::Image image) {
    ExchangePicture out;
    out.Width = image.Width;
    out.Height = image.Height;
    out.Shape = ShapeOf(image);
    if (const auto& density = image.Resolution) {
        out.Resolution = PixelsPerMetre{PerMetre(density->X, density->Unit),
                                        PerMetre(density->Y, density->Unit)};
    }
    out.Colour.IccProfile = std::move(image.IccProfile);
    out.Samples = std::move(image.Pixels);
    return out;
}

std::string WhyNotHeld() {
    return "scrambled pixels saved lossily can never be unscrambled exactly";
}

}  // namespace formats::jpeg_entry
