/*
 * Translates between the values a BMP stores for its pixels and 0xRRGGBB colours. RgbOfValue and
 * ValueOfRgb split the depths the same way: a palette index, the colour itself at 24 bits, and
 * channel masks for the rest. The way back may have to settle for a near colour, and it takes the
 * previous value so that bits outside the masks survive.
 */
#include <limits>
#include <string>

#include "formats/bmp/BmpErrors.h"
#include "formats/bmp/BmpImage.h"
#include "formats/bmp/BmpRules.h"
#include "formats/bmp/ChannelShape.h"

namespace bmp {
namespace {

using detail::ChannelShape;

std::uint32_t ChannelOf(std::uint32_t rgb, int shift) {
    return (rgb >> shift) & 0xFF;
}

std::uint32_t PaletteColour(const std::vector<std::uint32_t>& palette, std::uint32_t value) {
    if (value >= palette.size()) {
        throw EMalformed("Palette entry " + std::to_string(value) +
                         " does not exist: the palette has " + std::to_string(palette.size()) +
                         " entries.");
    }
    return palette[value];
}

std::uint32_t NearestPaletteIndex(const std::vector<std::uint32_t>& palette, std::uint32_t rgb) {
    if (palette.empty()) {
        throw EMalformed("A picture with a palette needs at least one palette entry.");
    }
    // The largest distance is 3 * 255 * 255 = 195075, so the first entry always replaces the
    // starting value. The strict comparison keeps the lowest index on a tie. For 0x101010, black
    // is at 3 * 16 * 16 = 768 and wins over white at 171363.
    std::uint32_t best = 0;
    std::uint32_t bestDistance = std::numeric_limits<std::uint32_t>::max();
    for (std::uint32_t i = 0; i < palette.size(); ++i) {
        std::uint32_t distance = 0;
        for (int shift : {16, 8, 0}) {
            const int d = static_cast<int>(ChannelOf(palette[i], shift)) -
                          static_cast<int>(ChannelOf(rgb, shift));
            distance += static_cast<std::uint32_t>(d * d);
        }
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

std::uint32_t KeptBits(const Image& image) {
    const std::uint32_t pixelBits = image.BitsPerPixel == 16 ? 0xFFFFu : 0xFFFFFFFFu;
    // With 16 bits and masks 0x7C00, 0x03E0 and 0x001F, this leaves 0x8000.
    return pixelBits & ~(image.Masks.Red | image.Masks.Green | image.Masks.Blue);
}

}  // namespace

std::uint32_t RgbOfValue(const Image& image, std::uint32_t value) {
    if (IsIndexed(image.BitsPerPixel)) {
        return PaletteColour(image.Palette, value);
    }
    if (image.BitsPerPixel == 24) {
        return value & 0xFFFFFF;
    }
    return ChannelShape::Of(image.Masks.Red).Widen(value) << 16 |
           ChannelShape::Of(image.Masks.Green).Widen(value) << 8 |
           ChannelShape::Of(image.Masks.Blue).Widen(value);
}

std::uint32_t ValueOfRgb(const Image& image, std::uint32_t rgb, std::uint32_t previous) {
    // A set top byte would spoil the exact palette match and leave a 24-bit value out of range.
    rgb &= 0xFFFFFF;
    if (IsIndexed(image.BitsPerPixel)) {
        // The first of equal entries is taken. An empty palette falls through to
        // NearestPaletteIndex, which throws.
        for (std::uint32_t i = 0; i < image.Palette.size(); ++i) {
            if (image.Palette[i] == rgb) {
                return i;
            }
        }
        return NearestPaletteIndex(image.Palette, rgb);
    }
    if (image.BitsPerPixel == 24) {
        return rgb;
    }
    return ChannelShape::Of(image.Masks.Red).Narrow(ChannelOf(rgb, 16)) |
           ChannelShape::Of(image.Masks.Green).Narrow(ChannelOf(rgb, 8)) |
           ChannelShape::Of(image.Masks.Blue).Narrow(ChannelOf(rgb, 0)) |
           (previous & KeptBits(image));
}

}  // namespace bmp
