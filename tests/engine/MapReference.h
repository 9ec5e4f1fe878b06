#pragma once

// The engine's tests share these: a recognisable colour per cell, a trace of every callback, and
// the map run literally, step by step, as the reference every fast path must agree with.

#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>
#include <vector>

#include "engine/grid/PixelGrid.h"
#include "engine/grid/ToralMap.h"

namespace engine {

namespace map_reference {

inline TColor ColourOf(std::int32_t column, std::int32_t row) {
    return static_cast<TColor>(0x7F000000u + static_cast<TColor>(column) * 65536u +
                               static_cast<TColor>(row));
}

inline TPixelGrid MakeGrid(std::int32_t W, std::int32_t H) {
    return TPixelGrid(W, H, ColourOf);
}

// Every call a run makes, in order: a painted pixel, or the end of a column (IsColumnEnd).
struct TraceEntry {
    bool IsColumnEnd;
    std::int32_t Column;
    std::int32_t Row;
    TColor Colour;
    bool operator==(const TraceEntry&) const = default;
};

struct Trace {
    std::vector<TraceEntry> Entries;
    WritePixelFn Write() {
        return [this](std::int32_t column, std::int32_t row, TColor colour) {
            Entries.push_back({false, column, row, colour});
        };
    }
    ColumnDoneFn ColumnDone() {
        return [this] { Entries.push_back({true, 0, 0, 0}); };
    }
};

// The map exactly as defined: every record in grid order takes `count` floating-point steps, is
// stored, then painted at its truncated position; the end of each column is reported.
inline void RunLiterally(TPixelGrid& grid, std::int32_t W, std::int32_t H, std::int64_t count,
                         Trace& trace) {
    for (std::int32_t i = 0; i < W; ++i) {
        for (std::int32_t j = 0; j < H; ++j) {
            TMappedPixel& record = grid.Cell(i, j);
            long double x = record.X;
            long double y = record.Y;
            for (std::int64_t step = 0; step < count; ++step) {
                const TToralPoint next = ToralStep(x, y, W, H);
                x = next.X;
                y = next.Y;
            }
            record.X = x;
            record.Y = y;
            trace.Entries.push_back(
                {false, static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), record.Color});
        }
        trace.Entries.push_back({true, 0, 0, 0});
    }
}

// Smallest k >= 1 with ((1,1),(1,2))^k = identity modulo n, found by walking the powers.
inline std::int64_t WalkedPeriod(std::int64_t n) {
    std::int64_t a = 1 % n, b = 1 % n, c = 1 % n, d = 2 % n;
    std::int64_t k = 1;
    while (!(a == 1 % n && b == 0 && c == 0 && d == 1 % n)) {
        std::tie(a, b, c, d) =
            std::make_tuple((a + b) % n, (a + 2 * b) % n, (c + d) % n, (c + 2 * d) % n);
        ++k;
    }
    return k;
}

inline void ExpectSamePositions(const TPixelGrid& actual, const TPixelGrid& expected) {
    for (std::int32_t i = 0; i < expected.Width(); ++i) {
        for (std::int32_t j = 0; j < expected.Height(); ++j) {
            ASSERT_EQ(static_cast<long double>(actual.Cell(i, j).X),
                      static_cast<long double>(expected.Cell(i, j).X))
                << "cell " << i << ", " << j;
            ASSERT_EQ(static_cast<long double>(actual.Cell(i, j).Y),
                      static_cast<long double>(expected.Cell(i, j).Y))
                << "cell " << i << ", " << j;
        }
    }
}

}  // namespace map_reference

}  // namespace engine
