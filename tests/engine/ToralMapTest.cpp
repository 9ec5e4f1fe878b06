/*
 * Tests RunToralMap, which moves the records of a pixel grid by a number of steps and paints them
 * where they land. One step takes (x, y) to ((x + y) mod W, (x + 2y) mod H). A run goes through
 * the cells column by column, writes each record once after its last step and signals the end of
 * each column; the positions stay in the grid, so a second run continues from them. Expectations
 * come from the step-by-step RunLiterally on a twin grid, from a Canvas that collects the paints,
 * or from fixed numbers. The last tests cover refused sizes, throwing callbacks and positions set
 * from outside.
 */
#include "engine/grid/ToralMap.h"

#include "tests/engine/MapReference.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

using namespace engine;

namespace {

using namespace map_reference;

// Name becomes the last part of the test's name, so it must be unique within the suite and hold
// only letters, digits and underscores, as GoogleTest demands.
struct AgreementCase {
    std::string Name;
    std::int32_t W;
    std::int32_t H;
    std::int32_t Count;
};

// The count the literal reference needs: on a square grid the picture repeats with the period,
// which keeps counts like 2^31 - 1 within reach of a step-by-step walk.
std::int64_t ReferenceCount(const AgreementCase& c) {
    // These counts pass through unchanged. Rectangles get no period here, and their table stops at
    // 17 steps, which can be walked directly; a width of 0 must not reach WalkedPeriod or the
    // remainder below.
    if (c.W != c.H || c.W == 0 || c.Count <= 0) {
        return c.Count;
    }
    // With n = 5 the period is 10, so 2147483647 steps shrink to 7, and exactly 10 steps shrink to
    // 0.
    const std::int64_t period = WalkedPeriod(c.W);
    return c.Count < period ? c.Count : c.Count % period;
}

class ToralMapAgreement : public testing::TestWithParam<AgreementCase> {};

TEST_P(ToralMapAgreement, TwoRunsMatchTheLiteralStepByStepRunCallForCall) {
    const AgreementCase& c = GetParam();
    TPixelGrid fast = MakeGrid(c.W, c.H);
    TPixelGrid literal = MakeGrid(c.W, c.H);
    // The second run starts from scrambled positions, as a continuing run does.
    for (int run = 0; run < 2; ++run) {
        // Both traces start empty in each run, so they hold that run's calls alone, while the two
        // grids carry their positions over from the first run to the second.
        Trace fastTrace;
        Trace literalTrace;
        if (run == 0) {
            // std::function callbacks, as an application might keep them
            RunToralMap(fast, c.W, c.H, c.Count, fastTrace.Write(), fastTrace.ColumnDone());
        } else {
            // plain lambdas, which take the inlined path
            RunToralMap(
                fast, c.W, c.H, c.Count,
                [&fastTrace](std::int32_t column, std::int32_t row, TColor colour) {
                    fastTrace.Entries.push_back({false, column, row, colour});
                },
                [&fastTrace] {
                    fastTrace.Entries.push_back({true, 0, 0, 0});
                });
        }
        // The reduced count must give the same calls as the full one, not just the same positions.
        // It does because a record is painted once, after its last step, and because 0 steps still
        // repaint the whole grid.
        RunLiterally(literal, c.W, c.H, ReferenceCount(c), literalTrace);
        ExpectSamePositions(fast, literal);
        // Comparing the lengths first tells a missing or extra call apart from a wrong one. The
        // check after it uses ASSERT_TRUE, so a failure prints the expression and the run instead
        // of the contents of two long traces.
        ASSERT_EQ(fastTrace.Entries.size(), literalTrace.Entries.size()) << "run " << run;
        ASSERT_TRUE(fastTrace.Entries == literalTrace.Entries) << "run " << run;
    }
}

std::vector<AgreementCase> AgreementCases() {
    std::vector<AgreementCase> cases;
    for (const std::int32_t n : {1, 2, 3, 5, 7, 101, 128, 256, 333}) {
        // The counts around the period are derived from the reference walk, so a new size in the
        // list above needs no table entry of its own.
        const std::int32_t period = static_cast<std::int32_t>(WalkedPeriod(n));
        const std::vector<std::tuple<std::string, std::int32_t>> counts{
            {"Zero", 0},
            {"Minus1", -1},
            {"Lowest", INT32_MIN},
            {"One", 1},
            {"Two", 2},
            {"PeriodMinus1", period - 1},
            {"Period", period},
            {"PeriodPlus1", period + 1},
            {"Million", 1000000},
            {"Highest", INT32_MAX}};
        for (const auto& [label, count] : counts) {
            // Small sizes repeat a count under two labels: for n = 2 the period is 3, so
            // PeriodMinus1 and Two both mean 2 steps. The label, not the number, goes into the
            // name, which keeps the names distinct.
            cases.push_back({"Square" + std::to_string(n) + "_" + label, n, n, count});
        }
    }
    const std::vector<std::tuple<std::int32_t, std::int32_t>> shapes{
        {3, 5}, {5, 3}, {7, 2}, {1, 4}, {4, 1}, {16, 9}, {3, 0}, {0, 3}, {0, 0}};
    for (const auto& [w, h] : shapes) {
        for (const std::int32_t count : {0, -5, 1, 2, 3, 17}) {
            const std::string label =
                count < 0 ? "Minus" + std::to_string(-count) : std::to_string(count);
            // A minus sign is not allowed in a test name, so -5 is spelled Minus5. The shapes with
            // a zero side check that a grid without pixels still yields the same column calls as
            // the literal run.
            cases.push_back(
                {"Rect" + std::to_string(w) + "x" + std::to_string(h) + "_" + label, w, h, count});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Runs, ToralMapAgreement, testing::ValuesIn(AgreementCases()),
                         [](const testing::TestParamInfo<AgreementCase>& info) {
                             return info.param.Name;
                         });

struct StepCase {
    std::string Name;
    long double X, Y;
    std::int32_t W, H;
    long double ExpectedX, ExpectedY;
};

class ToralStepExamples : public testing::TestWithParam<StepCase> {};

// The new Y has to use the old X. From (2, 3) on 5 by 5 the step gives X = 5 mod 5 = 0 and Y = (2
// + 6) mod 5 = 3; feeding the new X into the second sum would give 6 mod 5 = 1.
TEST_P(ToralStepExamples, TakesBothResultsFromTheSamePoint) {
    const StepCase& c = GetParam();
    const TToralPoint next = ToralStep(c.X, c.Y, c.W, c.H);
    // Exact equality is intended: inputs and results are whole numbers, and even the largest sum
    // here, 3 * 2147483646 = 6442450938, is far below the point where a long double would round.
    EXPECT_EQ(next.X, c.ExpectedX);
    EXPECT_EQ(next.Y, c.ExpectedY);
}

INSTANTIATE_TEST_SUITE_P(Steps, ToralStepExamples,
                         testing::Values(StepCase{"OriginStays", 0, 0, 5, 5, 0, 0},
                                         StepCase{"N5From1_0", 1, 0, 5, 5, 1, 1},
                                         StepCase{"N5From0_1", 0, 1, 5, 5, 1, 2},
                                         StepCase{"N5From2_3", 2, 3, 5, 5, 0, 3},
                                         StepCase{"N5From4_4", 4, 4, 5, 5, 3, 2},
                                         StepCase{"ColumnsModuloWRowsModuloH", 3, 4, 5, 7, 2, 4},
                                         StepCase{"LargestSumsStayExact", 2147483646, 2147483646,
                                                  2147483647, 2147483647, 2147483645, 2147483644}),
                         [](const testing::TestParamInfo<StepCase>& info) {
                             return info.param.Name;
                         });

TEST(ToralMapTest, OneStepOnFivePixelsMovesTheDocumentedPixels) {
    TPixelGrid grid = MakeGrid(5, 5);
    Trace trace;
    RunToralMap(grid, 5, 5, 1, trace.Write(), trace.ColumnDone());
    const std::vector<std::tuple<std::int32_t, std::int32_t, long double, long double>> moves{
        {0, 0, 0, 0}, {1, 0, 1, 1}, {0, 1, 1, 2}, {2, 3, 0, 3}, {4, 4, 3, 2}};
    for (const auto& [i, j, x, y] : moves) {
        EXPECT_EQ(static_cast<long double>(grid.Cell(i, j).X), x) << i << ", " << j;
        EXPECT_EQ(static_cast<long double>(grid.Cell(i, j).Y), y) << i << ", " << j;
        const TraceEntry painted{false, static_cast<std::int32_t>(x), static_cast<std::int32_t>(y),
                                 ColourOf(i, j)};
        // Each column fills six trace entries, five writes and one end mark, so cell (2, 3) is
        // entry 2 * 6 + 3 = 15. The entry holds the place the record moved to, (0, 3), with the
        // colour of the cell it came from.
        EXPECT_EQ(trace.Entries[static_cast<std::size_t>(i * 6 + j)], painted) << i << ", " << j;
    }
}

// The picture a run paints into, starting as the loaded one.
struct Canvas {
    std::int32_t N;
    std::vector<TColor> Pixels;
    // Counts the writes per pixel. It is initialised from Pixels.size(), so it must stay declared
    // after Pixels.
    std::vector<int> Paints;

    explicit Canvas(std::int32_t n)
        : N(n), Pixels(static_cast<std::size_t>(n) * n), Paints(Pixels.size(), 0) {
        for (std::int32_t i = 0; i < n; ++i) {
            for (std::int32_t j = 0; j < n; ++j) {
                Pixels[Index(i, j)] = ColourOf(i, j);
            }
        }
    }
    // Rows lie one after another: with N = 5, column 2 of row 3 is element 3 * 5 + 2 = 17. The
    // casts come before the multiplication so that it is done in size_t.
    std::size_t Index(std::int32_t column, std::int32_t row) const {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(N) +
               static_cast<std::size_t>(column);
    }
    // The callback keeps a pointer to this canvas, so the canvas must outlive the run and stay
    // where it is.
    WritePixelFn Write() {
        return [this](std::int32_t column, std::int32_t row, TColor colour) {
            // A failed ASSERT_TRUE leaves only this lambda. The stray write is recorded as a
            // failure and skipped before it can index outside the vectors, and the run itself goes
            // on.
            ASSERT_TRUE(column >= 0 && column < N && row >= 0 && row < N);
            Pixels[Index(column, row)] = colour;
            ++Paints[Index(column, row)];
        };
    }
    bool IsLoadedPicture() const { return *this == Canvas(N); }
    // Paints is left out on purpose of the comparison: a canvas that has been painted back to its
    // first state must equal a fresh one whose counts are all 0.
    bool operator==(const Canvas& other) const { return Pixels == other.Pixels; }
};

// True when no record has moved from its starting place, compared exactly; a grid without cells
// also gives true.
bool EveryRecordAtItsCell(const TPixelGrid& grid) {
    for (std::int32_t i = 0; i < grid.Width(); ++i) {
        for (std::int32_t j = 0; j < grid.Height(); ++j) {
            if (static_cast<long double>(grid.Cell(i, j).X) != i ||
                static_cast<long double>(grid.Cell(i, j).Y) != j) {
                return false;
            }
        }
    }
    return true;
}

struct PeriodCase {
    std::int32_t N;
    std::int32_t Period;
};

class ToralMapPeriod : public testing::TestWithParam<PeriodCase> {};

// For N = 2 the pixel (1, 0) goes to (1, 1), then (0, 1), then back to (1, 0), which is the period
// of 3. Grid and canvas are checked separately, since correct positions do not prove that the
// right colours were painted.
TEST_P(ToralMapPeriod, OneRunOfThePeriodRestoresThePicture) {
    const auto [n, period] = GetParam();
    TPixelGrid grid = MakeGrid(n, n);
    Canvas canvas(n);
    RunToralMap(grid, n, n, period, canvas.Write(), [] {});
    EXPECT_TRUE(EveryRecordAtItsCell(grid));
    EXPECT_TRUE(canvas.IsLoadedPicture());
}

TEST_P(ToralMapPeriod, OneStepShortOfThePeriodIsNotYetBack) {
    const auto [n, period] = GetParam();
    // The period of one pixel is 1, so one step short means 0 steps, and the picture is trivially
    // the loaded one.
    if (n == 1) {
        GTEST_SKIP() << "a single pixel is always back";
    }
    TPixelGrid grid = MakeGrid(n, n);
    Canvas canvas(n);
    RunToralMap(grid, n, n, period - 1, canvas.Write(), [] {});
    EXPECT_FALSE(EveryRecordAtItsCell(grid));
    EXPECT_FALSE(canvas.IsLoadedPicture());
}

TEST_P(ToralMapPeriod, ThePeriodSpreadOverSeveralRunsRestoresThePicture) {
    const auto [n, period] = GetParam();
    TPixelGrid grid = MakeGrid(n, n);
    Canvas canvas(n);
    const std::int32_t first = period / 3;
    const std::int32_t second = 1;
    // The counts add up to the period: for N = 5 they are 3, 1 and 6, and for N = 1 they are 0, 1
    // and 0. The closing -1 and 0 must add no step, yet they repaint, so a wrong treatment of them
    // would spoil the restored picture.
    for (const std::int32_t count : {first, second, period - first - second, -1, 0}) {
        RunToralMap(grid, n, n, count, canvas.Write(), [] {});
    }
    EXPECT_TRUE(EveryRecordAtItsCell(grid));
    EXPECT_TRUE(canvas.IsLoadedPicture());
}

INSTANTIATE_TEST_SUITE_P(Sizes, ToralMapPeriod,
                         testing::Values(PeriodCase{1, 1}, PeriodCase{2, 3}, PeriodCase{3, 4},
                                         PeriodCase{4, 3}, PeriodCase{5, 10}, PeriodCase{8, 6},
                                         PeriodCase{10, 30}, PeriodCase{101, 25},
                                         PeriodCase{128, 96}, PeriodCase{256, 192}),
                         [](const testing::TestParamInfo<PeriodCase>& info) {
                             return "N" + std::to_string(info.param.N);
                         });

struct BijectionCase {
    std::int32_t N;
    std::int32_t Count;
};

class ToralMapBijection : public testing::TestWithParam<BijectionCase> {};

// On a square grid the step can be undone, so no two records share a target and none is left out.
// The number of paints does not grow with the count: a run of 1000000 steps still writes each
// pixel once.
TEST_P(ToralMapBijection, EveryRunPaintsEveryPositionExactlyOnce) {
    const auto [n, count] = GetParam();
    TPixelGrid grid = MakeGrid(n, n);
    for (int run = 0; run < 2; ++run) {
        // A new canvas per run sets the paint counts back to 0, while the grid keeps its scrambled
        // positions for the second run.
        Canvas canvas(n);
        RunToralMap(grid, n, n, count, canvas.Write(), [] {});
        for (std::size_t k = 0; k < canvas.Paints.size(); ++k) {
            ASSERT_EQ(canvas.Paints[k], 1) << "run " << run << ", pixel " << k;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, ToralMapBijection,
                         testing::Values(BijectionCase{1, 1}, BijectionCase{7, 0},
                                         BijectionCase{101, 7}, BijectionCase{128, 95},
                                         BijectionCase{333, 1000000},
                                         BijectionCase{256, INT32_MAX}),
                         [](const testing::TestParamInfo<BijectionCase>& info) {
                             return "N" + std::to_string(info.param.N) + "_Count" +
                                    std::to_string(info.param.Count);
                         });

struct ShapeCase {
    std::string Name;
    std::int32_t W;
    std::int32_t H;
};

class ToralMapColumns : public testing::TestWithParam<ShapeCase> {};

TEST_P(ToralMapColumns, ReportsEachColumnOnceAfterItsLastPixel) {
    const auto [name, W, H] = GetParam();
    TPixelGrid grid = MakeGrid(W, H);
    std::vector<std::size_t> writesAtColumnEnd;
    std::size_t writes = 0;
    // The column callback stores how many writes came before it, which pins down the order of the
    // two callbacks as well as their number.
    RunToralMap(
        grid, W, H, 3, [&](std::int32_t, std::int32_t, TColor) { ++writes; },
        [&] { writesAtColumnEnd.push_back(writes); });
    ASSERT_EQ(writesAtColumnEnd.size(), static_cast<std::size_t>(W));
    for (std::size_t column = 0; column < writesAtColumnEnd.size(); ++column) {
        // For the 6 by 4 shape the stored values must be 4, 8, 12 and so on up to 24. The 3 by 0
        // shape must still report three columns, each with 0 writes before it.
        EXPECT_EQ(writesAtColumnEnd[column], (column + 1) * static_cast<std::size_t>(H));
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ToralMapColumns,
                         testing::Values(ShapeCase{"Empty", 0, 0}, ShapeCase{"OneByOne", 1, 1},
                                         ShapeCase{"Square", 9, 9}, ShapeCase{"Wide", 6, 4},
                                         ShapeCase{"ColumnsWithoutRows", 3, 0}),
                         [](const testing::TestParamInfo<ShapeCase>& info) {
                             return info.param.Name;
                         });

class ToralMapNoStep : public testing::TestWithParam<std::int32_t> {};

TEST_P(ToralMapNoStep, RepaintsEveryPixelWhereItIs) {
    TPixelGrid grid = MakeGrid(7, 7);
    // Scrambles the grid first. From the starting positions, a run that painted records at their
    // own cells instead of their stored positions would go unnoticed.
    RunToralMap(
        grid, 7, 7, 5, [](std::int32_t, std::int32_t, TColor) {}, [] {});
    Trace trace;
    RunToralMap(grid, 7, 7, GetParam(), trace.Write(), trace.ColumnDone());
    TPixelGrid expected = MakeGrid(7, 7);
    Trace ignored;
    RunLiterally(expected, 7, 7, 5, ignored);
    ExpectSamePositions(grid, expected);
    // Walks the trace in step with the cells. A column takes eight entries, seven writes and an
    // end mark, so cell (1, 0) is entry 8.
    std::size_t k = 0;
    for (std::int32_t i = 0; i < 7; ++i) {
        for (std::int32_t j = 0; j < 7; ++j, ++k) {
            const TMappedPixel& record = grid.Cell(i, j);
            const TraceEntry painted{false, static_cast<std::int32_t>(record.X),
                                     static_cast<std::int32_t>(record.Y), record.Color};
            EXPECT_EQ(trace.Entries[k], painted);
        }
        ++k;  // the end of the column
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, ToralMapNoStep, testing::Values(0, -1, INT32_MIN),
                         [](const testing::TestParamInfo<std::int32_t>& info) {
                             // The value is widened before it is negated, because the positive
                             // counterpart of INT32_MIN, 2147483648, does not fit in 32 bits.
                             return info.param == 0
                                        ? std::string("Zero")
                                        : "Minus" + std::to_string(
                                                        -static_cast<std::int64_t>(info.param));
                         });

TEST(ToralMapTest, RunsOfOneOneAndOneEqualOneRunOfThree) {
    const std::int32_t n = 64;
    TPixelGrid split = MakeGrid(n, n);
    TPixelGrid whole = MakeGrid(n, n);
    Canvas splitCanvas(n);
    Canvas wholeCanvas(n);
    for (int run = 0; run < 3; ++run) {
        RunToralMap(split, n, n, 1, splitCanvas.Write(), [] {});
    }
    RunToralMap(whole, n, n, 3, wholeCanvas.Write(), [] {});
    ExpectSamePositions(split, whole);
    EXPECT_TRUE(splitCanvas == wholeCanvas);
    // Guards against an empty success: two canvases that nobody painted would also be equal.
    EXPECT_FALSE(wholeCanvas.IsLoadedPicture());
}

struct MismatchCase {
    std::string Name;
    std::int32_t W;
    std::int32_t H;
};

class ToralMapMismatch : public testing::TestWithParam<MismatchCase> {};

// The size is checked before any work is done: no callback has been called and no record has moved
// when the exception arrives.
TEST_P(ToralMapMismatch, RefusesAGridOfAnotherSizeWithoutTouchingIt) {
    TPixelGrid grid = MakeGrid(4, 4);
    Trace trace;
    EXPECT_THROW(
        RunToralMap(grid, GetParam().W, GetParam().H, 1, trace.Write(), trace.ColumnDone()),
        std::invalid_argument);
    EXPECT_TRUE(trace.Entries.empty());
    EXPECT_TRUE(EveryRecordAtItsCell(grid));
}

// Each side must match by itself. The pair -4, -4 has the same product as 4, 4, so comparing pixel
// counts alone would let it through. A size of 0 by 0 is refused here because the grid is 4 by 4,
// not because it is empty.
INSTANTIATE_TEST_SUITE_P(
    Sizes, ToralMapMismatch,
    testing::Values(MismatchCase{"Larger", 5, 5}, MismatchCase{"Smaller", 3, 3},
                    MismatchCase{"WiderOnly", 5, 4}, MismatchCase{"TallerOnly", 4, 5},
                    MismatchCase{"Empty", 0, 0}, MismatchCase{"Negative", -4, -4}),
    [](const testing::TestParamInfo<MismatchCase>& info) { return info.param.Name; });

// Not derived from std::exception, so the tests can catch it only if the callback's own exception
// passes through RunToralMap unconverted.
struct PaintFailure {
    int Code;
};

TEST(ToralMapTest, FailingWriteStopsTheRunAtOnceWithTheExceptionIntact) {
    TPixelGrid grid = MakeGrid(5, 5);
    int writes = 0;
    int columns = 0;
    try {
        RunToralMap(
            grid, 5, 5, 1,
            [&](std::int32_t, std::int32_t, TColor) {
                // Column 0 takes writes 1 to 5, so the eighth write is the third of column 1.
                if (++writes == 8) {
                    throw PaintFailure{8};
                }
            },
            [&] { ++columns; });
        FAIL() << "the failure of the write was swallowed";
    } catch (const PaintFailure& failure) {
        EXPECT_EQ(failure.Code, 8);
    }
    // Neither count may rise after the throw: no further write, and no end mark for the unfinished
    // column 1.
    EXPECT_EQ(writes, 8);
    EXPECT_EQ(columns, 1);
    // The eighth record, cell (1, 2), was stored before it was painted; the ninth was not moved.
    EXPECT_EQ(static_cast<long double>(grid.Cell(1, 2).X), 3.0L);
    EXPECT_EQ(static_cast<long double>(grid.Cell(1, 2).Y), 0.0L);
    EXPECT_EQ(static_cast<long double>(grid.Cell(1, 3).X), 1.0L);
    EXPECT_EQ(static_cast<long double>(grid.Cell(1, 3).Y), 3.0L);
}

TEST(ToralMapTest, FailingColumnCallbackStopsTheRunAtOnce) {
    TPixelGrid grid = MakeGrid(5, 5);
    int writes = 0;
    int columns = 0;
    EXPECT_THROW(RunToralMap(
                     grid, 5, 5, 1, [&](std::int32_t, std::int32_t, TColor) { ++writes; },
                     [&] {
                         if (++columns == 2) {
                             throw PaintFailure{2};
                         }
                     }),
                 PaintFailure);
    // Two full columns of five writes; the throw from the second end mark keeps the third column
    // from being painted.
    EXPECT_EQ(writes, 10);
    EXPECT_EQ(columns, 2);
    EXPECT_EQ(static_cast<long double>(grid.Cell(2, 0).X), 2.0L) << "column 2 was moved";
}

struct StrayCase {
    std::string Name;
    std::int32_t W;
    std::int32_t H;
    long double X;
    long double Y;
    std::int32_t Count;
};

class ToralMapStrayRecord : public testing::TestWithParam<StrayCase> {};

// A record overwritten from outside with a position the grid never produces is still moved
// exactly as the step-by-step definition moves it.
TEST_P(ToralMapStrayRecord, MovesLikeTheLiteralRun) {
    const StrayCase& c = GetParam();
    TPixelGrid fast = MakeGrid(c.W, c.H);
    TPixelGrid literal = MakeGrid(c.W, c.H);
    // Both grids get the same foreign position, so any later difference comes from the way the two
    // runs move it.
    for (TPixelGrid* grid : {&fast, &literal}) {
        grid->Cell(2, 1).X = c.X;
        grid->Cell(2, 1).Y = c.Y;
    }
    Trace fastTrace;
    Trace literalTrace;
    RunToralMap(fast, c.W, c.H, c.Count, fastTrace.Write(), fastTrace.ColumnDone());
    // The count is passed on without ReferenceCount: it is at most 4 here, and the period
    // describes whole positions inside the grid, not fractions.
    RunLiterally(literal, c.W, c.H, c.Count, literalTrace);
    ExpectSamePositions(fast, literal);
    EXPECT_TRUE(fastTrace.Entries == literalTrace.Entries);
}

// PastTheEdge goes from (7, 1) to (8 mod 5, 9 mod 5) = (3, 4), while PastTheEdgeNoStep must be
// painted at (7, 9) as it stands, outside the grid. Negative zero compares equal to 0, so a plain
// range check does not notice it.
INSTANTIATE_TEST_SUITE_P(Records, ToralMapStrayRecord,
                         testing::Values(StrayCase{"FractionSquare", 5, 5, 2.5L, 1.0L, 3},
                                         StrayCase{"FractionRect", 5, 3, 2.0L, 1.25L, 3},
                                         StrayCase{"PastTheEdge", 5, 5, 7.0L, 1.0L, 1},
                                         StrayCase{"PastTheEdgeNoStep", 5, 5, 7.0L, 9.0L, 0},
                                         StrayCase{"Negative", 5, 5, -1.0L, 2.0L, 2},
                                         StrayCase{"NegativeZero", 5, 5, -0.0L, 2.0L, 4},
                                         StrayCase{"NegativeRect", 5, 3, 1.0L, -2.0L, 2}),
                         [](const testing::TestParamInfo<StrayCase>& info) {
                             return info.param.Name;
                         });

TEST(ToralMapTest, RecordThatCannotBePaintedIsRefused) {
    // A NaN, an infinity and a finite value beyond the 32-bit range of the write callback's
    // column. Converting such a value to an integer is undefined in C++, so it has to be refused
    // before the conversion.
    for (const long double bad : {std::numeric_limits<long double>::quiet_NaN(),
                                  std::numeric_limits<long double>::infinity(), 1e12L}) {
        TPixelGrid grid = MakeGrid(5, 5);
        grid.Cell(0, 0).X = bad;
        // With 0 steps the bad value reaches the painting unchanged; a step would first wrap 1e12
        // back into the grid.
        EXPECT_THROW(RunToralMap(
                         grid, 5, 5, 0, [](std::int32_t, std::int32_t, TColor) {}, [] {}),
                     std::out_of_range)
            << bad;
    }
}

}  // namespace
