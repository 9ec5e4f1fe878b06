#include "engine/grid/PixelGrid.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>

#include "engine/grid/PixelGridFill.h"

namespace engine {

namespace {

std::int32_t CheckedSize(std::int32_t size, const char* what) {
    if (size < 0) {
        throw std::invalid_argument(std::string("the pixel grid's ") + what +
                                    " must not be negative (got " + std::to_string(size) + ")");
    }
    return size;
}

// Colour 0 everywhere, for a grid that reads no picture.
void ReadNoColours(std::int32_t, std::int32_t, std::span<TColor> colours) {
    std::fill(colours.begin(), colours.end(), TColor{0});
}

}  // namespace

void TPixelGrid::FreeRecords::operator()(TMappedPixel* records) const {
    ::operator delete(records);
}

// Neither value-initialising nor growing a vector: either writes every record a first time, and
// the zeros faulted in page by page cost as much as the real writes that follow. Allocating first
// makes a grid too large for memory fail before any colour is read. No large pages are asked for:
// the records are written and read in order, where small pages cost nothing, and a virtual
// machine that takes freed memory back (free page reporting) must find a fresh 2 MB page anew on
// every first touch, which measured four times slower than small pages from the system's
// leftovers.
void TPixelGrid::Allocate() {
    const std::size_t count = RecordCount();
    if (count > PTRDIFF_MAX / sizeof(TMappedPixel)) {
        throw std::bad_array_new_length();
    }
    if (count > 0) {
        cells_.reset(static_cast<TMappedPixel*>(::operator new(count * sizeof(TMappedPixel))));
    }
}

TPixelGrid::TPixelGrid(std::int32_t width, std::int32_t height)
    : TPixelGrid(width, height, ReadColumnsFn(ReadNoColours)) {}

TPixelGrid::TPixelGrid(std::int32_t width, std::int32_t height, const ReadColumnsFn& read)
    : width_(CheckedSize(width, "width")), height_(CheckedSize(height, "height")) {
    Allocate();
    pixel_grid_detail::FillRecords(cells_.get(), width_, height_, read, true);
}

TPixelGrid::TPixelGrid(std::int32_t width, std::int32_t height, const ReadPixelFn& read)
    : width_(CheckedSize(width, "width")), height_(CheckedSize(height, "height")) {
    Allocate();
    // One pixel at a time, in order, on this thread: the order and the moment of a failure stay
    // exactly as `read` sees them.
    const std::size_t rows = static_cast<std::size_t>(height_);
    const auto readColumns = [&read, rows](std::int32_t first, std::int32_t columns,
                                           std::span<TColor> colours) {
        for (std::int32_t c = 0; c < columns; ++c) {
            for (std::size_t row = 0; row < rows; ++row) {
                colours[static_cast<std::size_t>(c) * rows + row] =
                    read(first + c, static_cast<std::int32_t>(row));
            }
        }
    };
    pixel_grid_detail::FillRecords(cells_.get(), width_, height_, readColumns, false);
}

std::size_t TPixelGrid::RecordCount() const {
    return static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
}

std::size_t TPixelGrid::IndexOf(std::int32_t column, std::int32_t row) const {
    if (column < 0 || column >= width_ || row < 0 || row >= height_) {
        throw std::out_of_range("no cell at column " + std::to_string(column) + ", row " +
                                std::to_string(row) + " in a grid of " + std::to_string(width_) +
                                " x " + std::to_string(height_));
    }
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

std::unique_ptr<TPixelGrid> BuildPixelGridByColumns(std::int32_t W, std::int32_t H,
                                                    const ReadColumnsFn& read) {
    return std::make_unique<TPixelGrid>(W, H, read);
}

}  // namespace engine
