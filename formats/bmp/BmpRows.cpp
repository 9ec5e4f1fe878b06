#include "formats/bmp/BmpPixels.h"

#include <cstddef>

#include "support/PackedBits.h"

namespace bmp::detail {
namespace {

// Speed matters here (pictures of millions of pixels), and the layout has already proved every
// byte of every row lies inside the file, so the loops read through plain pointers.

void UnpackRow(const std::uint8_t* row, std::int32_t width, int bits, std::uint32_t* out) {
    switch (bits) {
        case 1:
        case 4:
            packed_bits::UnpackRow(row, static_cast<std::uint32_t>(width), bits, out);
            return;
        case 8:
            for (std::int32_t x = 0; x < width; ++x) {
                out[x] = row[x];
            }
            return;
        case 16:
            for (std::int32_t x = 0; x < width; ++x) {
                out[x] = static_cast<std::uint32_t>(row[2 * x] | row[2 * x + 1] << 8);
            }
            return;
        case 24:
            for (std::int32_t x = 0; x < width; ++x) {
                const std::uint8_t* p = row + 3 * static_cast<std::size_t>(x);
                out[x] = static_cast<std::uint32_t>(p[0] | p[1] << 8 | p[2] << 16);
            }
            return;
        default:
            for (std::int32_t x = 0; x < width; ++x) {
                const std::uint8_t* p = row + 4 * static_cast<std::size_t>(x);
                out[x] = static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                         static_cast<std::uint32_t>(p[2]) << 16 |
                         static_cast<std::uint32_t>(p[3]) << 24;
            }
            return;
    }
}

}  // namespace

// Appending row by row writes each value once: sizing the vector first would zero the whole
// picture only to overwrite it, a second pass over memory that costs as much as the decoding.
void DecodeRows(std::span<const std::uint8_t> file, const Layout& layout,
                std::vector<std::uint32_t>& values) {
    const std::size_t width = static_cast<std::size_t>(layout.Width);
    std::vector<std::uint32_t> row(layout.BitsPerPixel == 8 ? 0 : width);
    for (std::int32_t y = 0; y < layout.Height; ++y) {
        const std::int32_t r = layout.TopDown ? y : layout.Height - 1 - y;
        const std::uint8_t* stored =
            file.data() + layout.PixelOffset + static_cast<std::size_t>(r) * layout.RowBytes;
        if (layout.BitsPerPixel == 8) {
            values.insert(values.end(), stored, stored + width);
        } else {
            UnpackRow(stored, layout.Width, layout.BitsPerPixel, row.data());
            values.insert(values.end(), row.begin(), row.end());
        }
    }
}

}  // namespace bmp::detail
