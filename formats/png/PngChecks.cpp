/*
 * Checks that a picture's fields agree with one another before it is written as PNG.
 * CheckEncodable throws EUnwritable at the first fault, taking size, depth and buffer length
 * first, then the sample values, then the palette. PaletteIndexFault returns its finding as text
 * instead, leaving the choice of error to its caller.
 */
#include "formats/png/PngChecks.h"

#include <algorithm>
#include <string>

#include "formats/png/PngErrors.h"
#include "support/PictureLimits.h"

namespace png::detail {
namespace {

std::string Number(std::uint64_t value) {
    return std::to_string(value);
}

void CheckSize(const Image& image) {
    // Widened before multiplying: the product of two 32-bit sides always fits in 64 bits.
    const std::uint64_t pixels = std::uint64_t{image.Width} * image.Height;
    if (pixels == 0 || pixels > kMaxPicturePixels) {
        throw EUnwritable("Cannot write a PNG picture of " + Number(image.Width) + " x " +
                          Number(image.Height) + " pixels.");
    }
    if (!IsAllowedDepth(image.Colour, image.BitDepth)) {
        throw EUnwritable("Cannot write a PNG picture of colour type " +
                          Number(static_cast<unsigned>(image.Colour)) + " at " +
                          Number(image.BitDepth) + " bits.");
    }
    if (image.Pixels.size() != pixels * static_cast<std::uint64_t>(BytesPerPixel(image))) {
        throw EUnwritable("Cannot write a PNG picture of " + Number(image.Width) + " x " +
                          Number(image.Height) + " pixels from " + Number(image.Pixels.size()) +
                          " bytes.");
    }
}

void CheckNarrowValues(const Image& image) {
    // Pixels holds one sample to a byte even at depths below 8. At 2 bits the limit is 4, so 0 to
    // 3 pass and 4 is refused.
    const unsigned limit = 1u << image.BitDepth;
    const auto wide = std::find_if(image.Pixels.begin(), image.Pixels.end(),
                                   [limit](std::uint8_t value) { return value >= limit; });
    if (wide != image.Pixels.end()) {
        throw EUnwritable("Cannot write the value " + Number(*wide) + " in a " +
                          Number(image.BitDepth) + "-bit PNG picture.");
    }
}

}  // namespace

// An empty result means no fault. Other colour types pass at once, since their bytes are samples
// and not palette indices.
std::string PaletteIndexFault(const Image& image) {
    if (image.Colour != ColourType::Palette) {
        return {};
    }
    const std::size_t entries = image.Palette.size();
    const auto outside = std::find_if(image.Pixels.begin(), image.Pixels.end(),
                                      [entries](std::uint8_t index) { return index >= entries; });
    if (outside == image.Pixels.end()) {
        return {};
    }
    return "The PNG picture names palette entry " + Number(*outside) + ", but its palette has " +
           Number(entries) + " entries.";
}

void CheckEncodable(const Image& image) {
    CheckSize(image);
    if (image.BitDepth < 8) {
        CheckNarrowValues(image);
    }
    // Tested before the indices, because with an empty palette the first pixel would already be
    // reported as out of range, hiding the real cause.
    if (image.Colour == ColourType::Palette && image.Palette.empty()) {
        throw EUnwritable("Cannot write a PNG palette picture without a palette.");
    }
    if (const std::string fault = PaletteIndexFault(image); !fault.empty()) {
        throw EUnwritable(fault);
    }
}

}  // namespace png::detail
