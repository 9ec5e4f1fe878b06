#include "DisplayImage.h"

#include <algorithm>
#include <cstddef>

#include "ColourTranslator.h"
#include "Exceptions.h"

namespace {

void FillDisplay(QImage& display, const bmp::Image& image) {
    const bmp::ColourTranslator colours(image);
    const std::uint32_t* stored = image.Values.data();
    for (std::int32_t y = 0; y < image.Height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(display.scanLine(y));
        for (std::int32_t x = 0; x < image.Width; ++x, ++stored) {
            line[x] = 0xFF000000u | colours.RgbOf(*stored);
        }
    }
}

}  // namespace

QImage DisplayImageOf(const bmp::Image& image) {
    const auto pixelCount =
        static_cast<std::size_t>(std::max(image.Width, 0)) * std::max(image.Height, 0);
    if (pixelCount == 0 || image.Values.size() != pixelCount) {
        return QImage();
    }
    QImage display(image.Width, image.Height, QImage::Format_RGB32);
    if (display.isNull()) {
        // Qt answers a failed allocation with an empty image; shown, it would leave the picture
        // area blank under labels that say the picture loaded.
        throw EOutOfMemory();
    }
    FillDisplay(display, image);
    return display;
}
