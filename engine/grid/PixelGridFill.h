#pragma once

#include <cstdint>

#include "engine/grid/MappedPixel.h"

namespace engine {

namespace pixel_grid_detail {

// Writes the record of every cell of a width x height grid into `records`, storage for all of them
// that holds nothing yet: X and Y the cell's own column and row, the colour as `read` gives it.
// Only `allowSecondThread` lets a large grid be shared with a second thread.
void FillRecords(TMappedPixel* records, std::int32_t width, std::int32_t height,
                 const ReadColumnsFn& read, bool allowSecondThread);

}  // namespace pixel_grid_detail

}  // namespace engine
