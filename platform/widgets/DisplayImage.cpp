#include "DisplayImage.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "Exceptions.h"

namespace {

// Pictures with a palette have few stored values: look each one up once. A palette may be
// shorter than the depth allows; the reader lets no value past its end through, and the canvas
// writes none, so the values without an entry only fill the table's power-of-two size.
std::vector<QRgb> PaletteTable(const bmp::Image& image) {
    std::vector<QRgb> table(std::size_t{1} << image.BitsPerPixel, 0xFF000000u);
    const std::size_t entries = std::min(table.size(), image.Palette.size());
    for (std::size_t value = 0; value < entries; ++value) {
        table[value] = 0xFF000000u | bmp::ColourOf(image, static_cast<std::uint32_t>(value));
    }
    return table;
}

template <class ColourOfValue>
void FillDisplay(QImage& display, const bmp::Image& image, ColourOfValue colourOf) {
    const std::uint32_t* stored = image.Values.data();
    for (std::int32_t y = 0; y < image.Height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(display.scanLine(y));
        for (std::int32_t x = 0; x < image.Width; ++x, ++stored) {
            line[x] = colourOf(*stored);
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
    if (image.BitsPerPixel <= 8) {
        const std::vector<QRgb> table = PaletteTable(image);
        FillDisplay(display, image,
                    [&](std::uint32_t value) { return table[value & (table.size() - 1)]; });
    } else if (image.BitsPerPixel == 24) {
        // Stored as the colour itself.
        FillDisplay(display, image,
                    [](std::uint32_t value) { return 0xFF000000u | (value & 0xFFFFFFu); });
    } else {
        const bmp::ColourLookup lookup(image);
        FillDisplay(display, image,
                    [&](std::uint32_t value) { return 0xFF000000u | lookup.ColourOf(value); });
    }
    return display;
}
