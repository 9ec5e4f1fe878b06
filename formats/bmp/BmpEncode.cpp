/*
 * Writes an Image out as the bytes of a BMP file. Encode checks the shape and the values before it
 * takes any memory for the file, then plans the layout and allocates the file at its full size.
 * Headers, rows and profile are then written in place at the offsets of that plan.
 */
#include <cstring>
#include <string>

#include "formats/bmp/BmpErrors.h"
#include "formats/bmp/BmpImage.h"
#include "formats/bmp/BmpPixels.h"
#include "formats/bmp/BmpRules.h"
#include "formats/bmp/BmpShape.h"
#include "support/LargePages.h"
#include "support/PackedBits.h"

namespace bmp {
namespace {

std::string Number(std::uint64_t value) {
    return std::to_string(value);
}

// PackValues cuts a value to its depth without a word: 300 in an 8-bit picture would be stored as
// 44. This check throws first, so no pixel changes silently.
void CheckValues(const Image& image) {
    std::uint32_t limit = 0;  // values must stay below it; 0 = any 32-bit value
    if (IsIndexed(image.BitsPerPixel)) {
        limit = static_cast<std::uint32_t>(image.Palette.size());
    } else if (image.BitsPerPixel == 16) {
        limit = 0x10000;
    } else if (image.BitsPerPixel == 24) {
        limit = 0x1000000;
    }
    if (limit == 0) {
        return;
    }
    for (std::uint32_t value : image.Values) {
        if (value >= limit) {
            throw EUnwritable("Cannot write a " + Number(image.BitsPerPixel) +
                              "-bit bitmap holding the stored value " + Number(value) + ".");
        }
    }
}

}  // namespace

namespace detail {

// Bytes go out lowest first, so a 24-bit 0x112233 is stored as 33 22 11. `row` must have room for
// `width` pixels; bytes after them are left alone from 8 bits up.
void PackValues(const std::uint32_t* values, std::int32_t width, int bits, std::uint8_t* row) {
    switch (bits) {
        case 1:
        case 4:
            packed_bits::PackRow(values, static_cast<std::uint32_t>(width), bits, row);
            return;
        case 8:
            for (std::int32_t x = 0; x < width; ++x) {
                row[x] = static_cast<std::uint8_t>(values[x]);
            }
            return;
        case 16:
            for (std::int32_t x = 0; x < width; ++x) {
                row[2 * x] = static_cast<std::uint8_t>(values[x]);
                row[2 * x + 1] = static_cast<std::uint8_t>(values[x] >> 8);
            }
            return;
        case 24:
            for (std::int32_t x = 0; x < width; ++x) {
                std::uint8_t* p = row + 3 * static_cast<std::size_t>(x);
                p[0] = static_cast<std::uint8_t>(values[x]);
                p[1] = static_cast<std::uint8_t>(values[x] >> 8);
                p[2] = static_cast<std::uint8_t>(values[x] >> 16);
            }
            return;
        default:
            std::memcpy(row, values, 4 * static_cast<std::size_t>(width));  // little-endian
            return;
    }
}

}  // namespace detail

std::vector<std::uint8_t> Encode(const Image& image) {
    detail::CheckShape(image, image.Values.size());
    CheckValues(image);
    const EncodedLayout layout = PlanEncode(image);

    std::vector<std::uint8_t> file;
    file.reserve(layout.FileSize);
    AdviseLargePages(file.data(), layout.FileSize);
    // Resizing fills the file with zeros, which the padding at a row's end relies on: at 24 bits,
    // 3 pixels take 9 bytes of a 12-byte row, and the last 3 are not written again.
    file.resize(layout.FileSize);
    EncodeHeaders(image, layout, file);
    const std::size_t width = static_cast<std::size_t>(image.Width);
    for (std::int32_t r = 0; r < image.Height; ++r) {
        // With a height of 3, the file's row 0 is taken from the picture's row 2.
        const std::int32_t y = image.Height - 1 - r;  // bottom row first
        detail::PackValues(
            image.Values.data() + static_cast<std::size_t>(y) * width, image.Width,
            image.BitsPerPixel,
            file.data() + layout.PixelOffset + static_cast<std::size_t>(r) * layout.RowBytes);
    }
    EncodeProfile(image, layout, file);
    return file;
}

}  // namespace bmp
