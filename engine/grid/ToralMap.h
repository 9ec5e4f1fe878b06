#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "engine/grid/CallbackRef.h"
#include "engine/grid/PixelGrid.h"
#include "engine/grid/ToralMapLanes.h"
#include "engine/grid/ToralMapSquare.h"
#include "engine/grid/ToralStep.h"

namespace engine {

using WritePixelFn = std::function<void(std::int32_t column, std::int32_t row, TColor colour)>;
using ColumnDoneFn = std::function<void()>;

using TPixelWriterRef = TCallbackRef<void(std::int32_t, std::int32_t, TColor)>;
using TColumnDoneRef = TCallbackRef<void()>;

// Advances every record of `grid` by `count` steps in grid order, stores its new place, paints its
// colour there and calls `columnDone` after each grid column. A count of zero or less moves
// nothing and repaints every pixel where it is. Refuses a grid whose size differs from W x H
// (std::invalid_argument). Exceptions from either callback propagate at once.
void RunToralMapWith(TPixelGrid& grid, std::int32_t W, std::int32_t H, std::int32_t count,
                     TPixelWriterRef write, TColumnDoneRef columnDone);

namespace toral_detail {
void CheckGridSize(const TPixelGrid& grid, std::int32_t W, std::int32_t H);
void RunRectangle(std::span<TMappedPixel> records, std::int32_t W, std::int32_t H,
                  std::int32_t count, TPixelWriterRef write, TColumnDoneRef columnDone);

// The ways a square run can move its records; they give identical results.
enum class TSquarePath { OneByOne, FourLanes, EightLanes };

// "OneByOne", "FourLanes" or "EightLanes", for reports and test names.
const char* SquarePathName(TSquarePath path);

// Whether this processor can take `path`.
bool SquarePathAvailable(TSquarePath path);

// The quickest path this processor can take, found once.
TSquarePath FastestSquarePath();

// Moves whole columns of `rows` records on an n x n grid along `path`, which must be available.
template <class Write, class ColumnDone>
void RunSquareColumns(TSquarePath path, std::span<TMappedPixel> records, std::int32_t rows,
                      std::int32_t n, std::int32_t count, Write& write, ColumnDone& columnDone) {
#if TORVELLE_HAS_LANES
    if (path == TSquarePath::EightLanes) {
        RunSquareEightLanes(records, rows, n, count, write, columnDone);
        return;
    }
    if (path == TSquarePath::FourLanes) {
        RunSquareFourLanes(records, rows, n, count, write, columnDone);
        return;
    }
#endif
    static_cast<void>(path);
    RunSquareOneByOne(records, rows, n, count, write, columnDone);
}
}  // namespace toral_detail

// Any callables, lambdas above all; they are inlined into the loop over the pixels.
template <class Write, class ColumnDone>
void RunToralMap(TPixelGrid& grid, std::int32_t W, std::int32_t H, std::int32_t count,
                 Write&& write, ColumnDone&& columnDone) {
    toral_detail::CheckGridSize(grid, W, H);
    if (W == H && W > 0) {
        toral_detail::RunSquareColumns(toral_detail::FastestSquarePath(), grid.Records(), W, W,
                                       count, write, columnDone);
    } else {
        toral_detail::RunRectangle(grid.Records(), W, H, count, TPixelWriterRef(write),
                                   TColumnDoneRef(columnDone));
    }
}

}  // namespace engine
