#include "formats/ExchangePicture.h"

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
