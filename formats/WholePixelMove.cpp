#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/permutation/StoredRows.h"
#include "formats/PictureMove.h"
#include "support/LargePages.h"

namespace formats {
namespace {

// `scratch`'s memory for `size` bytes when it holds that many; otherwise it is let go before
// the new block is asked for, so the two are never held at once. A new block is advised for large
// pages before it is first written: faulting it in 4 KiB pages costs more than the move.
std::vector<std::uint8_t> Storage(std::vector<std::uint8_t> scratch, std::size_t size) {
    if (scratch.capacity() < size) {
        std::vector<std::uint8_t>().swap(scratch);
        scratch.reserve(size);
        AdviseLargePages(scratch.data(), size);
    }
    scratch.clear();
    scratch.resize(size);
    return scratch;
}

// A pixel's bytes, up to 8 of them, move together from the picture's rows into the new ones.
void MoveWholePixels(std::vector<std::uint8_t>& pixels, std::size_t bytes,
                     const engine::ShearPermutation& permutation, unsigned threads,
                     std::vector<std::uint8_t> scratch) {
    if (permutation.KnownToMoveNothing()) {
        return;
    }
    std::vector<std::uint8_t> moved = Storage(std::move(scratch), pixels.size());
    const std::size_t rowBytes = permutation.Width() * bytes;
    const auto stride = static_cast<std::ptrdiff_t>(rowBytes);
    permutation.Move({pixels.data(), stride}, {moved.data(), stride, rowBytes},
                     static_cast<int>(8 * bytes), threads);
    pixels.swap(moved);
}

// Pixels of another size than the permutation's cannot move by it.
void CheckSize(std::uint32_t width, std::uint32_t height, std::size_t pixelBytes,
               std::size_t bytesPerPixel, const engine::ShearPermutation& permutation) {
    const std::size_t expectedWidth = permutation.Width();
    const std::size_t expectedHeight = permutation.Height();
    if (width != expectedWidth || height != expectedHeight ||
        pixelBytes != expectedWidth * expectedHeight * bytesPerPixel) {
        throw std::invalid_argument("the picture is not " + std::to_string(expectedWidth) + " x " +
                                    std::to_string(expectedHeight));
    }
}

}  // namespace

void MovePixels(png::Image& image, const engine::ShearPermutation& permutation, unsigned threads,
                std::vector<std::uint8_t> scratch) {
    const auto bytes = static_cast<std::size_t>(png::BytesPerPixel(image));
    CheckSize(image.Width, image.Height, image.Pixels.size(), bytes, permutation);
    MoveWholePixels(image.Pixels, bytes, permutation, threads, std::move(scratch));
}

void MovePixels(jpeg::Image& image, const engine::ShearPermutation& permutation, unsigned threads) {
    const auto bytes = static_cast<std::size_t>(jpeg::BytesPerPixel(image.Colour));
    CheckSize(image.Width, image.Height, image.Pixels.size(), bytes, permutation);
    MoveWholePixels(image.Pixels, bytes, permutation, threads, {});
}

void MovePixels(webp::Image& image, const engine::ShearPermutation& permutation, unsigned threads) {
    const auto bytes = static_cast<std::size_t>(webp::BytesPerPixel(image.HasAlpha));
    CheckSize(image.Width, image.Height, image.Pixels.size(), bytes, permutation);
    MoveWholePixels(image.Pixels, bytes, permutation, threads, {});
}

void MovePixels(tif::Image& image, const engine::ShearPermutation& permutation, unsigned threads) {
    const auto bytes = static_cast<std::size_t>(tif::BytesPerPixel(image));
    CheckSize(image.Width, image.Height, image.Pixels.size(), bytes, permutation);
    MoveWholePixels(image.Pixels, bytes, permutation, threads, {});
}

void MovePixels(gif::Image& image, const engine::ShearPermutation& permutation, unsigned threads) {
    CheckSize(image.Width, image.Height, image.Pixels.size(), 1, permutation);
    MoveWholePixels(image.Pixels, 1, permutation, threads, {});
}

}  // namespace formats
