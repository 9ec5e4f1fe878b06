#pragma once

// What the tests of the pixel grid share: the colours a reader gives and the column reader, and the
// cases of building a grid by columns, which are instantiated with one thread's shapes in
// PixelGridTest.cpp and with two threads' shapes in PixelGridTwoThreadsTest.cpp.
#include <gtest/gtest.h>

#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/grid/PixelGrid.h"

namespace pixel_grid_test {

using engine::ReadColumnsFn;

using Position = std::pair<std::int32_t, std::int32_t>;

inline TColor ColourOf(std::int32_t column, std::int32_t row) {
    return static_cast<TColor>(0xA5000000u + static_cast<TColor>(column) * 4096u +
                               static_cast<TColor>(row));
}

struct ShapeCase {
    std::string Name;
    std::int32_t W;
    std::int32_t H;
};

struct ReadFailure {
    int Code;
};

// Reads whole columns as a bitmap would, noting every call; safe to call from two threads at once.
struct ColumnReader {
    struct Call {
        std::int32_t First;
        std::int32_t Columns;
        std::size_t Colours;
    };
    std::int32_t Height = 0;
    std::int32_t FailAtColumn = -1;
    std::mutex Lock;
    std::vector<Call> Calls;

    ReadColumnsFn Fn() {
        return [this](std::int32_t first, std::int32_t columns, std::span<TColor> colours) {
            {
                const std::lock_guard<std::mutex> hold(Lock);
                Calls.push_back({first, columns, colours.size()});
            }
            if (FailAtColumn >= first && FailAtColumn < first + columns) {
                throw ReadFailure{FailAtColumn};
            }
            for (std::int32_t c = 0; c < columns; ++c) {
                for (std::int32_t row = 0; row < Height; ++row) {
                    colours[static_cast<std::size_t>(c * Height + row)] = ColourOf(first + c, row);
                }
            }
        };
    }
};

class PixelGridByColumns : public testing::TestWithParam<ShapeCase> {};

struct ColumnFailureCase {
    std::string Name;
    std::int32_t Side;
    std::int32_t FailAtColumn;
};

class PixelGridByColumnsFailure : public testing::TestWithParam<ColumnFailureCase> {};

inline std::string ShapeName(const testing::TestParamInfo<ShapeCase>& info) {
    return info.param.Name;
}

inline std::string FailureName(const testing::TestParamInfo<ColumnFailureCase>& info) {
    return info.param.Name;
}

}  // namespace pixel_grid_test
