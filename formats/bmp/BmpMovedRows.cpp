/*
 * Helpers for moving a BMP picture's pixels within its own row format: they refuse a permutation
 * of another size, measure the pixel bytes of a row, and put back the unused bits that a move
 * cleared.
 */
#include "formats/bmp/BmpMovedRows.h"

#include <stdexcept>

namespace formats::bmp_entry {

void CheckMovedBy(const bmp::FileRows& rows, const engine::ShearPermutation& permutation) {
    if (static_cast<std::uint32_t>(rows.Picture.Width) != permutation.Width() ||
        static_cast<std::uint32_t>(rows.Picture.Height) != permutation.Height()) {
        throw std::invalid_argument("the rows do not hold a picture of the permutation's size");
    }
}

std::size_t PixelBytesOf(const bmp::FileRows& rows) {
    const auto width = static_cast<std::size_t>(rows.Picture.Width);
    return (width * static_cast<std::size_t>(rows.Picture.BitsPerPixel) + 7) / 8;
}

void KeepLastByteBits(const bmp::FileRows& read, engine::StoredRows written, std::uint32_t end) {
    const std::size_t rowBits = static_cast<std::size_t>(read.Picture.Width) *
                                static_cast<std::size_t>(read.Picture.BitsPerPixel);
    // Ten 1-bit pixels fill one byte and two bits of the next, so spare is 6, last is 1 and keep
    // is 0x3F. The outer remainder turns 8 into 0 for rows that end on a whole byte.
    const unsigned spare = static_cast<unsigned>((8 - rowBits % 8) % 8);
    if (spare == 0) {
        return;
    }
    const std::size_t last = rowBits / 8;
    const auto keep = static_cast<std::uint8_t>((1u << spare) - 1);
    for (std::uint32_t y = written.FirstRow; y < end; ++y) {
        const std::uint8_t* readRow =
            read.TopRow() + read.RowStride() * static_cast<std::ptrdiff_t>(y);
        std::uint8_t& byte = written.Row(y)[last];
        // The OR restores the old bits only because the move left them zero.
        byte = static_cast<std::uint8_t>(byte | (readRow[last] & keep));
    }
}

}  // namespace formats::bmp_entry
