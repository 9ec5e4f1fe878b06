/*
 * Builds the pictures and file bytes that the window tests load, and the scrambled pictures they
 * expect back. The generators are deterministic, so a test can make a picture, write it out and
 * later compare the form's result with the same values. Icon, metafile and PNG bytes come from
 * shared helpers or the program's own converters.
 */
#include "tests/shell/support/TestPictures.h"

#include "formats/PictureConversion.h"
#include "formats/bmp/BmpFormat.h"
#include "formats/png/PngFormat.h"

#include "tests/support/FileBytes.h"
#include "tests/support/FixtureFiles.h"
#include "tests/support/PictureReference.h"

namespace testpictures {

bmp::Image DistinctColours(std::int32_t width, std::int32_t height) {
    bmp::Image picture;
    picture.Width = width;
    picture.Height = height;
    picture.BitsPerPixel = 24;
    picture.Values.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            // Spread the index over all three channels so neighbours differ visibly.
            const auto index = static_cast<std::uint32_t>(y * width + x);
            // The multiplier is odd, so the low 24 bits differ for every index below 2^24 and no
            // colour repeats in a picture of up to 16,777,216 pixels. Index 0 gives 0, index 1
            // gives 0x3779B1.
            picture.At(x, y) = (index * 2654435761u) & 0x00FFFFFFu;
        }
    }
    return picture;
}

bmp::Image PaletteIndexed(std::int32_t side) {
    bmp::Image picture;
    picture.Width = side;
    picture.Height = side;
    picture.BitsPerPixel = 8;
    for (std::uint32_t entry = 0; entry < 256; ++entry) {
        // The high byte is the entry number itself, so all 256 colours differ; entry 1 is
        // 0x01FE07.
        picture.Palette.push_back((entry << 16) | ((255 - entry) << 8) | ((entry * 7) & 0xFF));
    }
    picture.Values.resize(static_cast<std::size_t>(side) * static_cast<std::size_t>(side));
    for (std::int32_t y = 0; y < side; ++y) {
        for (std::int32_t x = 0; x < side; ++x) {
            // Stays within the 256 palette entries: at (9, 0) the sum is 279, which wraps to 23.
            picture.At(x, y) = static_cast<std::uint32_t>(x * 31 + y * 17) % 256;
        }
    }
    return picture;
}

// Only the width is passed on as the side, so give it square pictures. `steps` must not be
// negative, as the cast would turn it into a huge count. Size, depth and palette are kept from the
// copy.
bmp::Image Scrambled(const bmp::Image& picture, int steps) {
    bmp::Image result = picture;
    result.Values = StepByStep(picture.Values, static_cast<std::uint32_t>(picture.Width),
                               static_cast<std::uint64_t>(steps));
    return result;
}

std::vector<std::uint8_t> IconFile(std::uint8_t side) {
    // The leading `::` picks the global helper; without it the name would find this function and
    // hide the other.
    return ::IconFile({IconEntry{side, side}});
}

std::vector<std::uint8_t> MetafileFile(std::int16_t side) {
    return WmfFile({0, 0, side, side, 96});
}

std::vector<std::uint8_t> EnhancedMetafileFile(std::int32_t frameHundredthsOfMm) {
    return EmfFile({}, {0, 0, frameHundredthsOfMm, frameHundredthsOfMm});
}

void WriteBmp(const std::string& path, const bmp::Image& picture) {
    WriteBytes(path, bmp::Encode(picture));
}

std::vector<std::uint8_t> PngFile(const bmp::Image& picture) {
    // The picture goes through BMP bytes because conversion starts from a decoded file, not from a
    // `bmp::Image`. Decoding needs the headers read from those same bytes.
    const std::vector<std::uint8_t> bmp = bmp::Encode(picture);
    const formats::PictureFormat& from = formats::BmpFormat();
    return formats::ConvertTo(from.Decode(bmp, from.ReadHeaders(bmp)), formats::PngFormat())
        .Picture->Encode();
}

}  // namespace testpictures
