/*
 * Checks how a pixel grid is built one pixel at a time, how its records are laid out, and which
 * sizes, reads and cell accesses are refused. Test readers log the places they are asked for, so a
 * test can compare the order of reads or show that a refusal came before the first one. The colour
 * is computed from column and row, which lets a misplaced record show up as a wrong colour. Later
 * suites supply shapes and failing columns to the shared cases that build by whole columns.
 */
#include "engine/grid/PixelGrid.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tests/engine/PixelGridCases.h"

using namespace engine;
using namespace pixel_grid_test;

namespace {

// Logs each place before returning its colour, so Reads keeps the exact order of calls. The
// function from Fn holds a pointer to this object, which must therefore stay alive and in place
// while a build uses it.
struct RecordingReader {
    std::vector<Position> Reads;
    ReadPixelFn Fn() {
        return [this](std::int32_t column, std::int32_t row) {
            Reads.emplace_back(column, row);
            return ColourOf(column, row);
        };
    }
};

class PixelGridShape : public testing::TestWithParam<ShapeCase> {};

TEST_P(PixelGridShape, ReadsEveryCellOnceColumnByColumnAndPlacesEachRecordAtItsCell) {
    const auto [name, W, H] = GetParam();
    RecordingReader reader;
    const auto grid = BuildPixelGrid(W, H, reader.Fn());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->Width(), W);
    EXPECT_EQ(grid->Height(), H);

    // The expected order is built with the column in the outer loop, the same walk that checks the
    // cells, so rows vary fastest.
    std::vector<Position> expectedReads;
    for (std::int32_t i = 0; i < W; ++i) {
        for (std::int32_t j = 0; j < H; ++j) {
            expectedReads.emplace_back(i, j);
            const TMappedPixel& cell = grid->Cell(i, j);
            EXPECT_EQ(static_cast<long double>(cell.X), static_cast<long double>(i));
            EXPECT_EQ(static_cast<long double>(cell.Y), static_cast<long double>(j));
            EXPECT_EQ(cell.Color, ColourOf(i, j));
        }
    }
    EXPECT_EQ(reader.Reads, expectedReads);
}

TEST_P(PixelGridShape, StoresTheRecordsContiguouslyColumnAfterColumn) {
    const auto [name, W, H] = GetParam();
    TPixelGrid grid(W, H);
    EXPECT_EQ(grid.Records().size(), static_cast<std::size_t>(W) * static_cast<std::size_t>(H));
    for (std::int32_t i = 0; i < W; ++i) {
        for (std::int32_t j = 0; j < H; ++j) {
            // Comparing addresses rather than values pins the layout to column * H + row: with W 2
            // and H 5, cell (1, 2) must be record 7.
            EXPECT_EQ(&grid.Cell(i, j), &grid.Records()[static_cast<std::size_t>(i * H + j)]);
        }
    }
}

// Shapes with unequal sides tell H from W as the stride: in the 5 by 2 shape cell (1, 0) is record
// 2, where a stride of W would give 5. Square shapes cannot show that difference. For the empty
// shapes the loops do not run, leaving the size checks.
INSTANTIATE_TEST_SUITE_P(Shapes, PixelGridShape,
                         testing::Values(ShapeCase{"Empty", 0, 0}, ShapeCase{"NoRows", 3, 0},
                                         ShapeCase{"NoColumns", 0, 3}, ShapeCase{"OneByOne", 1, 1},
                                         ShapeCase{"ThreeByThree", 3, 3}, ShapeCase{"Wide", 5, 2},
                                         ShapeCase{"Tall", 2, 5}, ShapeCase{"Square64", 64, 64}),
                         [](const testing::TestParamInfo<ShapeCase>& info) {
                             return info.param.Name;
                         });

TEST(PixelGridTest, ThreeByThreeReadsInTheDocumentedOrder) {
    RecordingReader reader;
    BuildPixelGrid(3, 3, reader.Fn());
    const std::vector<Position> expected{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1},
                                         {1, 2}, {2, 0}, {2, 1}, {2, 2}};
    EXPECT_EQ(reader.Reads, expected);
}

TEST(PixelGridTest, OneByOneHoldsTheOnlyPixel) {
    const auto grid = BuildPixelGrid(1, 1, [](std::int32_t, std::int32_t) { return 0x00123456u; });
    EXPECT_EQ(static_cast<long double>(grid->Cell(0, 0).X), 0.0L);
    EXPECT_EQ(static_cast<long double>(grid->Cell(0, 0).Y), 0.0L);
    EXPECT_EQ(grid->Cell(0, 0).Color, 0x00123456u);
}

// The grid is const, so this also goes through the read-only access to cells.
TEST(PixelGridTest, PlainConstructorPutsEveryRecordAtItsCellWithColourZero) {
    const TPixelGrid grid(4, 3);
    for (std::int32_t i = 0; i < 4; ++i) {
        for (std::int32_t j = 0; j < 3; ++j) {
            EXPECT_EQ(static_cast<long double>(grid.Cell(i, j).X), static_cast<long double>(i));
            EXPECT_EQ(static_cast<long double>(grid.Cell(i, j).Y), static_cast<long double>(j));
            EXPECT_EQ(grid.Cell(i, j).Color, 0u);
        }
    }
}

TEST(PixelGridTest, RecordsStayWritableInPlace) {
    TPixelGrid grid(2, 2);
    grid.Cell(1, 0).X = 7.0L;
    EXPECT_EQ(static_cast<long double>(grid.Cell(1, 0).X), 7.0L);
    // Column 1, row 0 of a grid two high is record 1 * 2 + 0 = 2, so a write through Cell must be
    // visible in Records.
    EXPECT_EQ(static_cast<long double>(grid.Records()[2].X), 7.0L);
}

struct NegativeCase {
    std::string Name;
    std::int32_t W;
    std::int32_t H;
};

class PixelGridNegative : public testing::TestWithParam<NegativeCase> {};

// FAIL leaves the test at once, so the constructor is checked only after the builder has refused
// the size. The message must contain the word negative, which keeps an unrelated invalid_argument
// from passing.
TEST_P(PixelGridNegative, IsRefusedBeforeAnyRead) {
    RecordingReader reader;
    try {
        BuildPixelGrid(GetParam().W, GetParam().H, reader.Fn());
        FAIL() << "a negative size was accepted";
    } catch (const std::invalid_argument& error) {
        EXPECT_NE(std::string(error.what()).find("negative"), std::string::npos) << error.what();
    }
    EXPECT_TRUE(reader.Reads.empty());
    EXPECT_THROW(TPixelGrid(GetParam().W, GetParam().H), std::invalid_argument);
}

// Each side has to be checked by itself: -2 times -2 is a harmless-looking 4, and the most
// negative width times 0 is 0, so a test of the product alone would accept both.
INSTANTIATE_TEST_SUITE_P(
    Sizes, PixelGridNegative,
    testing::Values(NegativeCase{"Width", -1, 3}, NegativeCase{"Height", 3, -1},
                    NegativeCase{"Both", -2, -2}, NegativeCase{"MostNegativeWidth", INT32_MIN, 0}),
    [](const testing::TestParamInfo<NegativeCase>& info) { return info.param.Name; });

TEST(PixelGridTest, FailingReadPropagatesAtOnceWithTheExceptionIntact) {
    std::vector<Position> reads;
    const auto read = [&reads](std::int32_t column, std::int32_t row) -> TColor {
        // Logged before the throw, so the failing read is itself part of the count.
        reads.emplace_back(column, row);
        if (column == 1 && row == 2) {
            throw ReadFailure{42};
        }
        return 0;
    };
    std::unique_ptr<TPixelGrid> grid;
    try {
        grid = BuildPixelGrid(4, 4, read);
        FAIL() << "the failure of the read was swallowed";
    } catch (const ReadFailure& failure) {
        EXPECT_EQ(failure.Code, 42);
    }
    EXPECT_EQ(grid, nullptr);
    ASSERT_FALSE(reads.empty());
    EXPECT_EQ(reads.back(), Position(1, 2)) << "reads went on after the failure";
    // Four reads for column 0, then rows 0, 1 and 2 of column 1, make seven.
    EXPECT_EQ(reads.size(), 7u);
}

TEST(PixelGridTest, GridTooLargeForMemoryFailsBeforeAnyRead) {
    RecordingReader reader;
    // The size is about 4.6e18 records. Any exception type will do here, since only the failure
    // and the absence of reads matter.
    EXPECT_ANY_THROW(BuildPixelGrid(INT32_MAX, INT32_MAX, reader.Fn()));
    EXPECT_TRUE(reader.Reads.empty());
}

// The cases of PixelGridByColumnsCases.cpp that stay on one thread; those that take a second one
// are a program of their own (PixelGridTwoThreadsTest.cpp), which the emulator cannot run.
INSTANTIATE_TEST_SUITE_P(Shapes, PixelGridByColumns,
                         testing::Values(ShapeCase{"Empty", 0, 0}, ShapeCase{"NoRows", 3, 0},
                                         ShapeCase{"NoColumns", 0, 3}, ShapeCase{"OneByOne", 1, 1},
                                         ShapeCase{"Wide", 37, 2}, ShapeCase{"Tall", 2, 37}),
                         ShapeName);

// The failing column doubles as the code the exception carries, so the shared case can tell that
// the very same failure came out. Columns 0 and 39 are the two ends of their grids.
INSTANTIATE_TEST_SUITE_P(Columns, PixelGridByColumnsFailure,
                         testing::Values(ColumnFailureCase{"OneThreadFirstColumn", 8, 0},
                                         ColumnFailureCase{"OneThreadLastColumn", 40, 39}),
                         FailureName);

TEST(PixelGridTest, ByColumnsRefusesNegativeAndImpossibleSizesBeforeAnyRead) {
    ColumnReader reader;
    EXPECT_THROW(BuildPixelGridByColumns(-1, 3, reader.Fn()), std::invalid_argument);
    EXPECT_THROW(BuildPixelGridByColumns(3, -1, reader.Fn()), std::invalid_argument);
    EXPECT_ANY_THROW(BuildPixelGridByColumns(INT32_MAX, INT32_MAX, reader.Fn()));
    // Calls are noted before any colour is written, so an empty list means the reader was never
    // entered.
    EXPECT_TRUE(reader.Calls.empty());
}

struct OutsideCase {
    std::string Name;
    std::int32_t Column;
    std::int32_t Row;
};

class PixelGridOutside : public testing::TestWithParam<OutsideCase> {};

// Both the writable and the const overload must check their bounds.
TEST_P(PixelGridOutside, CellAccessIsRefused) {
    TPixelGrid grid(3, 2);
    const TPixelGrid& constGrid = grid;
    EXPECT_THROW(grid.Cell(GetParam().Column, GetParam().Row), std::out_of_range);
    EXPECT_THROW(constGrid.Cell(GetParam().Column, GetParam().Row), std::out_of_range);
}

// The grid is 3 by 2 with six records. Row 3 of column 0 would land on index 0 * 2 + 3 = 3, the
// record of cell (1, 1), so checking only the final index would let it through; column and row
// need their own limits.
INSTANTIATE_TEST_SUITE_P(
    Cells, PixelGridOutside,
    testing::Values(OutsideCase{"ColumnPastEnd", 3, 0}, OutsideCase{"RowPastEnd", 0, 2},
                    OutsideCase{"NegativeColumn", -1, 0}, OutsideCase{"NegativeRow", 0, -1},
                    OutsideCase{"RowPastEndWouldAliasNextColumn", 0, 3}),
    [](const testing::TestParamInfo<OutsideCase>& info) { return info.param.Name; });

}  // namespace
