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

// The pixels of `bytes` bytes each in `from`, row after row with nothing between them, moved by
// `permutation` into new rows of the same shape.
std::vector<std::uint8_t> MovedRows(const std::uint8_t* from, std::size_t bytes,
                                    const engine::ShearPermutation& permutation, unsigned threads) {
    const std::size_t rowBytes = permutation.Width() * bytes;
    std::vector<std::uint8_t> moved(rowBytes * permutation.Height());
    const auto stride = static_cast<std::ptrdiff_t>(rowBytes);
    permutation.Move({from, stride}, {moved.data(), stride, rowBytes}, static_cast<int>(8 * bytes),
                     threads);
    return moved;
}

}  // namespace

namespace formats {

// The values move as packed rows: packed, moved and unpacked, the picture never takes more than
// its packed bytes twice or its packed bytes and its values at once.
void MovePixels(bmp::Image& image, const engine::ShearPermutation& permutation, unsigned threads,
                std::vector<std::uint8_t> scratch) {
    const std::size_t pixels = std::size_t{permutation.Width()} * permutation.Height();
    if (static_cast<std::uint32_t>(image.Width) != permutation.Width() ||
        static_cast<std::uint32_t>(image.Height) != permutation.Height() ||
        image.Values.size() != pixels) {
        throw std::invalid_argument("the picture is not " + std::to_string(permutation.Width()) +
                                    " x " + std::to_string(permutation.Height()));
    }
    if (permutation.KnownToMoveNothing()) {
        return;
    }
    const int bytes = engine::BytesPerValue(image.BitsPerPixel);
    std::vector<std::uint8_t> moved;
    {
        const engine::PackedValues packed(image.Values, bytes, std::move(scratch));
        std::vector<std::uint32_t>().swap(image.Values);
        moved = MovedRows(packed.Data(), static_cast<std::size_t>(bytes), permutation, threads);
    }
    image.Values.resize(pixels);
    engine::UnpackValues(moved.data(), bytes, image.Values);
}

}  // namespace formats
