#pragma once

#include <cstdint>
#include <memory>

#include "engine/grid/MappedPixel.h"

namespace engine {

// W columns of H records, stored contiguously column by column. The cell at (column, row) belongs
// to the pixel that sat there when the picture was loaded; only its record's X and Y move.
class TPixelGrid {
  public:
    // Every record at its own cell, colour 0. Throws std::invalid_argument for a negative size.
    TPixelGrid(std::int32_t width, std::int32_t height);

    // Every record at its own cell, its colour read once, column by column, top to bottom.
    // Throws std::invalid_argument for a negative size; failures of `read` propagate at once.
    TPixelGrid(std::int32_t width, std::int32_t height, const ReadPixelFn& read);

    // Every record at its own cell, its colour read a few whole columns at a time. A large grid is
    // filled by two threads, each reading its own columns in order, so `read` must allow two calls
    // at once for different columns. Throws std::invalid_argument for a negative size; a failure
    // of `read` propagates once the other thread has stopped.
    TPixelGrid(std::int32_t width, std::int32_t height, const ReadColumnsFn& read);

    std::int32_t Width() const { return width_; }
    std::int32_t Height() const { return height_; }

    // Throws std::out_of_range outside 0 <= column < Width(), 0 <= row < Height().
    TMappedPixel& Cell(std::int32_t column, std::int32_t row);
    const TMappedPixel& Cell(std::int32_t column, std::int32_t row) const;

    // All records, column after column: the record of (column, row) is at column * Height() + row.
    std::span<TMappedPixel> Records() { return {cells_.get(), RecordCount()}; }
    std::span<const TMappedPixel> Records() const { return {cells_.get(), RecordCount()}; }

  private:
    struct FreeRecords {
        void operator()(TMappedPixel* records) const;
    };

    // Storage for every record, left unwritten: the records are written once, in place.
    void Allocate();
    std::size_t RecordCount() const;
    std::size_t IndexOf(std::int32_t column, std::int32_t row) const;

    std::int32_t width_;
    std::int32_t height_;
    std::unique_ptr<TMappedPixel[], FreeRecords> cells_;
};

// Reads every pixel once, column by column, top to bottom. A failure of `read` or of memory
// propagates at once and no grid is returned. Throws std::invalid_argument for negative W or H.
std::unique_ptr<TPixelGrid> BuildPixelGrid(std::int32_t W, std::int32_t H, const ReadPixelFn& read);

// The same, reading whole columns at a time as the ReadColumnsFn constructor does.
std::unique_ptr<TPixelGrid> BuildPixelGridByColumns(std::int32_t W, std::int32_t H,
                                                    const ReadColumnsFn& read);

}  // namespace engine
