#include "formats/png/PngRows.h"

#include <cstddef>
#include <stdexcept>

#include "support/PackedBits.h"

namespace png::detail {

// The last row first: a packed row lies no later than the pixels it becomes, and the rows above
// it, still packed, lie before its pixels, so every row is read before anything lands on it.
void UnpackRowsInPlace(std::vector<std::uint8_t>& pixels, std::uint32_t width, std::uint32_t height,
                       std::uint8_t bitDepth) {
    if (pixels.size() != std::size_t{width} * height) {
        throw std::invalid_argument("unpacking PNG rows needs a byte for every pixel");
    }
    const std::size_t rowBytes = packed_bits::RowBytes(width, bitDepth);
    for (std::uint32_t y = height; y-- > 0;) {
        packed_bits::UnpackRow(pixels.data() + y * rowBytes, width, bitDepth,
                               pixels.data() + std::size_t{y} * width);
    }
}

std::vector<std::uint8_t> PackRows(std::span<const std::uint8_t> pixels, std::uint32_t width,
                                   std::uint32_t height, std::uint8_t bitDepth) {
    const std::size_t rowBytes = packed_bits::RowBytes(width, bitDepth);
    std::vector<std::uint8_t> packed(rowBytes * height);
    for (std::uint32_t y = 0; y < height; ++y) {
        packed_bits::PackRow(pixels.data() + std::size_t{y} * width, width, bitDepth,
                             packed.data() + y * rowBytes);
    }
    return packed;
}

}  // namespace png::detail
