#include "engine/grid/PixelGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace engine;

namespace {

using Position = std::pair<std::int32_t, std::int32_t>;

TColor ColourOf(std::int32_t column, std::int32_t row) {
    return static_cast<TColor>(0xA5000000u + static_cast<TColor>(column) * 4096u +
                               static_cast<TColor>(row));
}

struct RecordingReader {
    std::vector<Position> Reads;
    ReadPixelFn Fn() {
        return [this](std::int32_t column, std::int32_t row) {
            Reads.emplace_back(column, row);
            return ColourOf(column, row);
        };
    }
};

struct ShapeCase {
    std::string Name;
    std::int32_t W;
    std::int32_t H;
};

class PixelGridShape : public testing::TestWithParam<ShapeCase> {};

TEST_P(PixelGridShape, ReadsEveryCellOnceColumnByColumnAndPlacesEachRecordAtItsCell) {
    const auto [name, W, H] = GetParam();
    RecordingReader reader;
    const auto grid = BuildPixelGrid(W, H, reader.Fn());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->Width(), W);
    EXPECT_EQ(grid->Height(), H);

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
            EXPECT_EQ(&grid.Cell(i, j), &grid.Records()[static_cast<std::size_t>(i * H + j)]);
        }
    }
}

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
    EXPECT_EQ(static_cast<long double>(grid.Records()[2].X), 7.0L);
}

struct NegativeCase {
    std::string Name;
    std::int32_t W;
    std::int32_t H;
};

class PixelGridNegative : public testing::TestWithParam<NegativeCase> {};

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

INSTANTIATE_TEST_SUITE_P(
    Sizes, PixelGridNegative,
    testing::Values(NegativeCase{"Width", -1, 3}, NegativeCase{"Height", 3, -1},
                    NegativeCase{"Both", -2, -2}, NegativeCase{"MostNegativeWidth", INT32_MIN, 0}),
    [](const testing::TestParamInfo<NegativeCase>& info) { return info.param.Name; });

struct ReadFailure {
    int Code;
};

TEST(PixelGridTest, FailingReadPropagatesAtOnceWithTheExceptionIntact) {
    std::vector<Position> reads;
    const auto read = [&reads](std::int32_t column, std::int32_t row) -> TColor {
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
    EXPECT_EQ(reads.size(), 7u);
}

TEST(PixelGridTest, GridTooLargeForMemoryFailsBeforeAnyRead) {
    RecordingReader reader;
    EXPECT_ANY_THROW(BuildPixelGrid(INT32_MAX, INT32_MAX, reader.Fn()));
    EXPECT_TRUE(reader.Reads.empty());
}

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

INSTANTIATE_TEST_SUITE_P(Shapes, PixelGridByColumns,
                         testing::Values(ShapeCase{"Empty", 0, 0}, ShapeCase{"NoRows", 3, 0},
                                         ShapeCase{"NoColumns", 0, 3}, ShapeCase{"OneByOne", 1, 1},
                                         ShapeCase{"Wide", 37, 2}, ShapeCase{"Tall", 2, 37},
                                         ShapeCase{"TwoThreadsSquare", 512, 512},
                                         ShapeCase{"TwoThreadsShortLastBlock", 1001, 300},
                                         ShapeCase{"TwoThreadsFewColumns", 33, 9000}),
                         [](const testing::TestParamInfo<ShapeCase>& info) {
                             return info.param.Name;
                         });

struct ColumnFailureCase {
    std::string Name;
    std::int32_t Side;
    std::int32_t FailAtColumn;
};

class PixelGridByColumnsFailure : public testing::TestWithParam<ColumnFailureCase> {};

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

INSTANTIATE_TEST_SUITE_P(Columns, PixelGridByColumnsFailure,
                         testing::Values(ColumnFailureCase{"OneThreadFirstColumn", 8, 0},
                                         ColumnFailureCase{"OneThreadLastColumn", 40, 39},
                                         ColumnFailureCase{"FirstThreadsFirstColumn", 600, 0},
                                         ColumnFailureCase{"SecondThreadsFirstColumn", 600, 304},
                                         ColumnFailureCase{"SecondThreadsLastColumn", 600, 599}),
                         [](const testing::TestParamInfo<ColumnFailureCase>& info) {
                             return info.param.Name;
                         });

TEST(PixelGridTest, ByColumnsRefusesNegativeAndImpossibleSizesBeforeAnyRead) {
    ColumnReader reader;
    EXPECT_THROW(BuildPixelGridByColumns(-1, 3, reader.Fn()), std::invalid_argument);
    EXPECT_THROW(BuildPixelGridByColumns(3, -1, reader.Fn()), std::invalid_argument);
    EXPECT_ANY_THROW(BuildPixelGridByColumns(INT32_MAX, INT32_MAX, reader.Fn()));
    EXPECT_TRUE(reader.Calls.empty());
}

struct OutsideCase {
    std::string Name;
    std::int32_t Column;
    std::int32_t Row;
};

class PixelGridOutside : public testing::TestWithParam<OutsideCase> {};

TEST_P(PixelGridOutside, CellAccessIsRefused) {
    TPixelGrid grid(3, 2);
    const TPixelGrid& constGrid = grid;
    EXPECT_THROW(grid.Cell(GetParam().Column, GetParam().Row), std::out_of_range);
    EXPECT_THROW(constGrid.Cell(GetParam().Column, GetParam().Row), std::out_of_range);
}

INSTANTIATE_TEST_SUITE_P(
    Cells, PixelGridOutside,
    testing::Values(OutsideCase{"ColumnPastEnd", 3, 0}, OutsideCase{"RowPastEnd", 0, 2},
                    OutsideCase{"NegativeColumn", -1, 0}, OutsideCase{"NegativeRow", 0, -1},
                    OutsideCase{"RowPastEndWouldAliasNextColumn", 0, 3}),
    [](const testing::TestParamInfo<OutsideCase>& info) { return info.param.Name; });

}  // namespace
