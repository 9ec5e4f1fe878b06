#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/permutation/StoredRows.h"
#include "formats/PictureMove.h"

namespace formats {
namespace {

// `scratch`'s memory for `size` bytes when it holds that many; otherwise it is let go before
// the new block is asked for, so the two are never held at once.
std::vector<std::uint8_t> Storage(std::vector<std::uint8_t> scratch, std::size_t size) {
    if (scratch.capacity() < size) {
        std::vector<std::uint8_t>().swap(scratch);
    }
    scratch.clear();
    scratch.resize(size);
    return scratch;
}

}  // namespace

// A pixel's bytes, up to 8 of them, move together from the picture's rows into the new ones.
void MovePixels(png::Image& image, const engine::ShearPermutation& permutation, unsigned threads,
                std::vector<std::uint8_t> scratch) {
    const std::size_t width = permutation.Width();
    const std::size_t height = permutation.Height();
    const auto bytes = static_cast<std::size_t>(png::BytesPerPixel(image));
    if (image.Width != width || image.Height != height ||
        image.Pixels.size() != width * height * bytes) {
        throw std::invalid_argument("the picture is not " + std::to_string(width) + " x " +
                                    std::to_string(height));
    }
    if (permutation.KnownToMoveNothing()) {
        return;
    }
    std::vector<std::uint8_t> moved = Storage(std::move(scratch), image.Pixels.size());
    const std::size_t rowBytes = width * bytes;
    const auto stride = static_cast<std::ptrdiff_t>(rowBytes);
    permutation.Move({image.Pixels.data(), stride}, {moved.data(), stride, rowBytes},
                     static_cast<int>(8 * bytes), threads);
    image.Pixels.swap(moved);
}

}  // namespace formats
