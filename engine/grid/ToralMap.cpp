/*
 * Moves pixel records through a number of steps of the map, stores each new position in its record
 * and paints the colour there. Grids with unequal sides are walked here: a record at a whole
 * position inside the grid advances in integer arithmetic, any other falls back to extended
 * arithmetic one step at a time. For square grids this code supplies the matrix for the whole run
 * and picks the widest vector path the processor supports, while the loops themselves are
 * templates in the headers. The size check has to come before either kind of run.
 */
#include "engine/grid/ToralMap.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string>

#include "engine/extended/X87Arithmetic.h"
#include "engine/permutation/MapMatrix.h"

namespace engine {

namespace {

// A position that is NaN, infinite or beyond the 32-bit range can only come from a record
// overwritten from outside.
std::int32_t PaintIndex(const Extended& position) {
    std::int32_t index = 0;
    if (!x87::ToIndex(position, index)) {
        throw std::out_of_range("a pixel record holds a position that cannot be painted");
    }
    return index;
}

}  // namespace

void toral_detail::MoveStepByStep(TMappedPixel& record, std::int32_t W, std::int32_t H,
                                  std::int32_t count, TPixelWriterRef write) {
    Extended x = record.X;
    Extended y = record.Y;
    for (std::int32_t step = 0; step < count; ++step) {
        // Both new coordinates come from the same old pair, so x and y are replaced only after the
        // step is complete.
        const TExtendedPoint next = StepExtended(x, y, W, H);
        x = next.X;
        y = next.Y;
    }
    // Stored before PaintIndex or the writer can throw, so a record whose painting fails already
    // holds its new position.
    record.X = x;
    record.Y = y;
    write(PaintIndex(x), PaintIndex(y), record.Color);
}

TMapMatrix toral_detail::SquareRunMatrix(std::int32_t n, std::int32_t count) {
    // A count of zero or less yields the identity matrix, which also keeps a negative count from
    // turning into a huge unsigned exponent.
    return count > 0
               ? ToralMatrixPower(static_cast<std::uint32_t>(n), static_cast<std::uint64_t>(count))
               : TMapMatrix{1, 0, 0, 1};
}

namespace {

void Store(TMappedPixel& record, std::uint64_t x, std::uint64_t y, TPixelWriterRef write) {
    toral_detail::StorePositions(record, x, y);
    write(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), record.Color);
}

}  // namespace

// W != H: the map is not a power of one matrix modulo one number, so each pixel takes every step.
void toral_detail::RunRectangle(std::span<TMappedPixel> records, std::int32_t W, std::int32_t H,
                                std::int32_t count, TPixelWriterRef write,
                                TColumnDoneRef columnDone) {
    const std::uint64_t width = static_cast<std::uint64_t>(W);
    const std::uint64_t height = static_cast<std::uint64_t>(H);
    TMappedPixel* record = records.data();
    // If H is zero, no remainder by zero is taken, yet columnDone still runs for each column.
    for (std::int32_t column = 0; column < W; ++column) {
        for (std::int32_t row = 0; row < H; ++row, ++record) {
            std::uint64_t x = 0;
            std::uint64_t y = 0;
            if (record->X.ToWholeBelow(width, x) && record->Y.ToWholeBelow(height, y)) {
                for (std::int32_t step = 0; step < count; ++step) {
                    // The second line needs the old x, hence nextX. With W = 5 and H = 3, (4, 2)
                    // goes to x = 6 % 5 = 1 and y = 8 % 3 = 2.
                    const std::uint64_t nextX = (x + y) % width;
                    y = (x + 2 * y) % height;
                    x = nextX;
                }
                Store(*record, x, y, write);
            } else {
                toral_detail::MoveStepByStep(*record, W, H, count, write);
            }
        }
        columnDone();
    }
}

const char* toral_detail::SquarePathName(TSquarePath path) {
    switch (path) {
        case TSquarePath::OneByOne:
            return "OneByOne";
        case TSquarePath::FourLanes:
            return "FourLanes";
        case TSquarePath::EightLanes:
            return "EightLanes";
    }
    return "Unknown";
}

bool toral_detail::SquarePathAvailable(TSquarePath path) {
    switch (path) {
        case TSquarePath::OneByOne:
            return true;
#if TORVELLE_HAS_LANES
        case TSquarePath::FourLanes:
            // These match the target attribute of RunSquareFourLanes; a missing feature would mean
            // an illegal instruction.
            return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") &&
                   __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2");
        case TSquarePath::EightLanes:
            return SquarePathAvailable(TSquarePath::FourLanes) &&
                   __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
                   __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512bw");
#endif
        // Without TORVELLE_HAS_LANES both lane paths end up here.
        default:
            return false;
    }
}

toral_detail::TSquarePath toral_detail::FastestSquarePath() {
    static const TSquarePath fastest = [] {
        for (const TSquarePath path : {TSquarePath::EightLanes, TSquarePath::FourLanes}) {
            if (SquarePathAvailable(path)) {
                return path;
            }
        }
        return TSquarePath::OneByOne;
    }();
    return fastest;
}

void toral_detail::CheckGridSize(const TPixelGrid& grid, std::int32_t W, std::int32_t H) {
    // RunRectangle advances a bare pointer W * H times, so a larger size would run past the
    // records.
    if (grid.Width() != W || grid.Height() != H) {
        throw std::invalid_argument("the pixel grid is " + std::to_string(grid.Width()) + " x " +
                                    std::to_string(grid.Height()) + " but the run was asked for " +
                                    std::to_string(W) + " x " + std::to_string(H));
    }
}

void RunToralMapWith(TPixelGrid& grid, std::int32_t W, std::int32_t H, std::int32_t count,
                     TPixelWriterRef write, TColumnDoneRef columnDone) {
    RunToralMap(grid, W, H, count, write, columnDone);
}

}  // namespace engine
