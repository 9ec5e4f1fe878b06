// Building a grid by columns, instantiated by PixelGridTest.cpp (one thread) and
// PixelGridTwoThreadsTest.cpp (shapes and failures that share the work with a second thread).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/grid/PixelGrid.h"
#include "tests/engine/PixelGridCases.h"

using namespace engine;

namespace pixel_grid_test {

// Bit for bit what reading pixel by pixel gives, including on the shapes that share the work with
// a second thread and end in a short block of columns.
TEST_P(PixelGridByColumns, RecordsAreIdenticalToThoseReadPixelByPixel) {
    const auto [name, W, H] = GetParam();
    ColumnReader reader;
    reader.Height = H;
    const auto byColumns = BuildPixelGridByColumns(W, H, reader.Fn());
    const auto byPixels = BuildPixelGrid(W, H, ColourOf);
    ASSERT_EQ(byColumns->Width(), W);
    ASSERT_EQ(byColumns->Height(), H);
    ASSERT_EQ(byColumns->Records().size(), byPixels->Records().size());
    if (!byPixels->Records().empty()) {
        EXPECT_EQ(std::memcmp(byColumns->Records().data(), byPixels->Records().data(),
                              byPixels->Records().size_bytes()),
                  0);
    }
    // Spot checks against the values themselves, so the two paths cannot agree on a wrong answer.
    for (const auto& [i, j] : {Position{0, 0}, Position{W - 1, H - 1}, Position{W / 2, H / 3}}) {
        if (i < 0 || j < 0 || i >= W || j >= H) {
            continue;
        }
        const TMappedPixel& cell = byColumns->Cell(i, j);
        EXPECT_EQ(static_cast<long double>(cell.X), static_cast<long double>(i));
        EXPECT_EQ(static_cast<long double>(cell.Y), static_cast<long double>(j));
        EXPECT_EQ(cell.Color, ColourOf(i, j));
    }
}

TEST_P(PixelGridByColumns, ReadsEveryColumnOnceInBlocksThatFitTheirBuffer) {
    const auto [name, W, H] = GetParam();
    ColumnReader reader;
    reader.Height = H;
    BuildPixelGridByColumns(W, H, reader.Fn());
    std::vector<int> readsOfColumn(static_cast<std::size_t>(W), 0);
    for (const ColumnReader::Call& call : reader.Calls) {
        EXPECT_GT(call.Columns, 0);
        EXPECT_EQ(call.Colours,
                  static_cast<std::size_t>(call.Columns) * static_cast<std::size_t>(H));
        for (std::int32_t c = call.First; c < call.First + call.Columns; ++c) {
            ASSERT_GE(c, 0);
            ASSERT_LT(c, W);
            ++readsOfColumn[static_cast<std::size_t>(c)];
        }
    }
    EXPECT_TRUE(std::all_of(readsOfColumn.begin(), readsOfColumn.end(),
                            [](int reads) { return reads == 1; }));
}

// Wherever the failing column lies, on this thread or on the helper's, the failure comes out
// intact and no grid does.
TEST_P(PixelGridByColumnsFailure, PropagatesTheReadsFailureAndReturnsNoGrid) {
    const ColumnFailureCase& failure = GetParam();
    ColumnReader reader;
    reader.Height = failure.Side;
    reader.FailAtColumn = failure.FailAtColumn;
    std::unique_ptr<TPixelGrid> grid;
    try {
        grid = BuildPixelGridByColumns(failure.Side, failure.Side, reader.Fn());
        FAIL() << "the failure of the read was swallowed";
    } catch (const ReadFailure& caught) {
        EXPECT_EQ(caught.Code, failure.FailAtColumn);
    }
    EXPECT_EQ(grid, nullptr);
}

}  // namespace pixel_grid_test
