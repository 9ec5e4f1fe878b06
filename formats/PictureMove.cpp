#include "formats/PictureMove.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/permutation/PackedValues.h"
#include "engine/permutation/StoredRows.h"

namespace {

// The n x n pixels of `bytes` bytes each in `from`, row after row with nothing between them,
// moved by `permutation` into new rows of the same shape.
std::vector<std::uint8_t> GatheredRows(const std::uint8_t* from, std::size_t bytes,
                                       const engine::MapPermutation& permutation) {
    const std::uint32_t n = permutation.Side();
    const std::size_t rowBytes = n * bytes;
    std::vector<std::uint8_t> moved(rowBytes * n);
    const auto stride = static_cast<std::ptrdiff_t>(rowBytes);
    permutation.Gather({from, stride}, {moved.data(), stride, rowBytes},
                       static_cast<int>(8 * bytes), 0, n);
    return moved;
}

}  // namespace

namespace formats {

// The values move as packed rows: packed, moved and unpacked, the picture never takes more than
// its packed bytes twice or its packed bytes and its values at once.
void MovePixels(bmp::Image& image, const engine::MapPermutation& permutation,
                std::vector<std::uint8_t> scratch) {
    const std::size_t side = permutation.Side();
    if (image.Values.size() != side * side) {
        throw std::invalid_argument("the picture is not " + std::to_string(side) + " x " +
                                    std::to_string(side));
    }
    if (permutation.MovesNothing()) {
        return;
    }
    const int bytes = engine::BytesPerValue(image.BitsPerPixel);
    std::vector<std::uint8_t> moved;
    {
        const engine::PackedValues packed(image.Values, bytes, std::move(scratch));
        std::vector<std::uint32_t>().swap(image.Values);
        moved = GatheredRows(packed.Data(), static_cast<std::size_t>(bytes), permutation);
    }
    image.Values.resize(side * side);
    engine::UnpackValues(moved.data(), bytes, image.Values);
}

}  // namespace formats
