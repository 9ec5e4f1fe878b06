/*
 * Works out the samples and bytes a pixel takes and which depths suit a colour type, from the
 * arguments alone.
 */
#include "formats/png/PngImage.h"

namespace png {

int SamplesPerPixel(ColourType colour) {
    switch (colour) {
        case ColourType::Gray:
        case ColourType::Palette:
            return 1;
        case ColourType::GrayAlpha:
            return 2;
        case ColourType::Rgb:
            return 3;
        case ColourType::Rgba:
            return 4;
    }
    // Reached only by a value outside the enum, such as one cast from a raw number.
    return 0;
}

int BytesPerPixel(ColourType colour, std::uint8_t bitDepth) {
    // 16-bit RGBA gives 4 * 2 = 8; depths under 8 belong to one-sample types only, hence 1.
    return bitDepth < 8 ? 1 : SamplesPerPixel(colour) * (bitDepth / 8);
}

bool IsAllowedDepth(ColourType colour, std::uint8_t bitDepth) {
    switch (colour) {
        case ColourType::Gray:
            return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8 ||
                   bitDepth == 16;
        case ColourType::Palette:
            return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8;
        case ColourType::GrayAlpha:
        case ColourType::Rgb:
        case ColourType::Rgba:
            return bitDepth == 8 || bitDepth == 16;
    }
    return false;
}

}  // namespace png
