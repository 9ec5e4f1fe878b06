/*
 * Builds a grid of pixel records in one contiguous block and finds cells in it. Construction
 * checks both sizes, reserves the whole block, then appends records in the order IndexOf computes,
 * so a cell's index equals its append position. Both Cell overloads go through IndexOf, which
 * rejects coordinates outside the grid.
 */
#include "PixelGrid.h"

#include "LargePages.h"

#include <stdexcept>
#include <string>

namespace {

// Runs in the constructor's initializers, before a size is cast to std::size_t, where -1 would
// become a huge count. Zero passes and gives an empty grid.
std::int32_t CheckedSize(std::int32_t size, const char* what) {
    if (size < 0) {
        throw std::invalid_argument(std::string("the pixel grid's ") + what +
                                    " must not be negative (got " + std::to_string(size) + ")");
    }
    return size;
}

}  // namespace

TPixelGrid::TPixelGrid(std::int32_t width, std::int32_t height)
    : TPixelGrid(width, height, [](std::int32_t, std::int32_t) { return TColor{0}; }) {}

TPixelGrid::TPixelGrid(std::int32_t width, std::int32_t height, const ReadPixelFn& read)
    : width_(CheckedSize(width, "width")), height_(CheckedSize(height, "height")) {
    // Reserving first makes a grid too large for memory fail before any colour is read.
    cells_.reserve(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
    // The length comes from the capacity because the vector still has no elements here.
    AdviseLargePages(cells_.data(), cells_.capacity() * sizeof(TMappedPixel));
    // Columns must stay the outer loop to match IndexOf.
    for (std::int32_t column = 0; column < width_; ++column) {
        const Extended x = Extended::FromWhole(static_cast<std::uint64_t>(column));
        for (std::int32_t row = 0; row < height_; ++row) {
            const Extended y = Extended::FromWhole(static_cast<std::uint64_t>(row));
            cells_.push_back(TMappedPixel{x, y, read(column, row)});
        }
    }
}

std::size_t TPixelGrid::IndexOf(std::int32_t column, std::int32_t row) const {
    if (column < 0 || column >= width_ || row < 0 || row >= height_) {
        throw std::out_of_range("no cell at column " + std::to_string(column) + ", row " +
                                std::to_string(row) + " in a grid of " + std::to_string(width_) +
                                " x " + std::to_string(height_));
    }
    // Widened before multiplying so large grids do not overflow 32 bits. With height 4, column 2,
    // row 1 gives 2 * 4 + 1 = 9.
    return static_cast<std::size_t>(column) * static_cast<std::size_t>(height_) +
           static_cast<std::size_t>(row);
}

TMappedPixel& TPixelGrid::Cell(std::int32_t column, std::int32_t row) {
    return cells_[IndexOf(column, row)];
}

const TMappedPixel& TPixelGrid::Cell(std::int32_t column, std::int32_t row) const {
    return cells_[IndexOf(column, row)];
}

std::unique_ptr<TPixelGrid> BuildPixelGrid(std::int32_t W, std::int32_t H,
                                           const ReadPixelFn& read) {
    return std::make_unique<TPixelGrid>(W, H, read);
}
