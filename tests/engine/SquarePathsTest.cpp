// Each way a square run can move its records (one at a time, or blocks in the vector unit) gives
// the results of the literal map, whatever the processor picks by default.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "engine/grid/ToralMap.h"
#include "engine/permutation/MapMatrix.h"
#include "tests/engine/MapReference.h"

using namespace engine;

namespace {

using namespace map_reference;
using toral_detail::TSquarePath;

std::string PathName(TSquarePath path) {
    return toral_detail::SquarePathName(path);
}

// Called from the fixtures' SetUp: a skip there keeps the test body, which would run the path,
// from running at all.
void SkipUnlessAvailable(TSquarePath path) {
    if (!toral_detail::SquarePathAvailable(path)) {
        GTEST_SKIP() << "this processor cannot take the " << PathName(path) << " path";
    }
}

// Moves `records`, whole columns of `rows`, on an n x n grid along `path`, tracing every call.
void RunAlong(TSquarePath path, std::span<TMappedPixel> records, std::int32_t rows, std::int32_t n,
              std::int32_t count, Trace& trace) {
    auto write = [&trace](std::int32_t column, std::int32_t row, TColor colour) {
        trace.Entries.push_back({false, column, row, colour});
    };
    auto columnDone = [&trace] { trace.Entries.push_back({true, 0, 0, 0}); };
    toral_detail::RunSquareColumns(path, records, rows, n, count, write, columnDone);
}

bool SameBytes(const TPixelGrid& a, const TPixelGrid& b) {
    return a.Records().size() == b.Records().size() &&
           std::memcmp(a.Records().data(), b.Records().data(),
                       a.Records().size() * sizeof(TMappedPixel)) == 0;
}

class SquarePathAgreement : public testing::TestWithParam<std::tuple<TSquarePath, std::int32_t>> {
  protected:
    void SetUp() override { SkipUnlessAvailable(std::get<0>(GetParam())); }
};

// Sizes around the block lengths leave partial blocks at the end of each column.
TEST_P(SquarePathAgreement, TwoRunsMatchTheLiteralRunCallForCall) {
    const auto [path, n] = GetParam();
    const std::int64_t period = WalkedPeriod(n);
    for (const std::int32_t count : {0, -1, 1, 2, 5, static_cast<std::int32_t>(period - 1),
                                     static_cast<std::int32_t>(period), 1000000, INT32_MAX}) {
        SCOPED_TRACE("count " + std::to_string(count));
        TPixelGrid fast = MakeGrid(n, n);
        TPixelGrid literal = MakeGrid(n, n);
        const std::int64_t steps = count <= 0 ? count : count % period;
        for (int run = 0; run < 2; ++run) {
            Trace fastTrace;
            Trace literalTrace;
            RunAlong(path, fast.Records(), n, n, count, fastTrace);
            RunLiterally(literal, n, n, steps, literalTrace);
            ExpectSamePositions(fast, literal);
            ASSERT_TRUE(fastTrace.Entries == literalTrace.Entries) << "run " << run;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, SquarePathAgreement,
    testing::Combine(testing::Values(TSquarePath::OneByOne, TSquarePath::FourLanes,
                                     TSquarePath::EightLanes),
                     testing::Values(1, 3, 4, 7, 8, 9, 12, 15, 16, 17, 31, 64)),
    [](const testing::TestParamInfo<SquarePathAgreement::ParamType>& info) {
        return PathName(std::get<0>(info.param)) + "_N" + std::to_string(std::get<1>(info.param));
    });

class SquarePath : public testing::TestWithParam<TSquarePath> {
  protected:
    void SetUp() override { SkipUnlessAvailable(GetParam()); }
};

struct PaintFailure {
    int Write;
};

// A failing write leaves the grid as a run one record at a time leaves it: every record up to
// the failing one stored, the rest not moved, even inside a block.
TEST_P(SquarePath, FailingWriteLeavesTheRecordsAfterItUnmoved) {
    const std::int32_t n = 16;
    for (const int failing : {1, 3, 4, 5, 8, 9, 16, 19, 256}) {
        SCOPED_TRACE("write " + std::to_string(failing));
        TPixelGrid grid = MakeGrid(n, n);
        int writes = 0;
        int columns = 0;
        auto write = [&](std::int32_t, std::int32_t, TColor) {
            if (++writes == failing) {
                throw PaintFailure{failing};
            }
        };
        auto columnDone = [&] { ++columns; };
        try {
            toral_detail::RunSquareColumns(GetParam(), grid.Records(), n, n, 3, write, columnDone);
            FAIL() << "the failure of the write was swallowed";
        } catch (const PaintFailure& failure) {
            EXPECT_EQ(failure.Write, failing);
        }
        EXPECT_EQ(writes, failing);
        EXPECT_EQ(columns, (failing - 1) / n);
        TPixelGrid expected = MakeGrid(n, n);
        Trace ignored;
        RunLiterally(expected, n, n, 3, ignored);
        const TPixelGrid unmoved = MakeGrid(n, n);
        for (std::size_t k = static_cast<std::size_t>(failing); k < expected.Records().size();
             ++k) {
            expected.Records()[k] = unmoved.Records()[k];
        }
        EXPECT_TRUE(SameBytes(grid, expected));
    }
}

struct LargePlace {
    std::uint64_t X;
    std::uint64_t Y;
};

// Places on a large grid: the corners, the edges and a fixed spread of others.
std::vector<LargePlace> PlacesOn(std::uint64_t n, std::size_t howMany) {
    std::vector<LargePlace> places{{0, 0},     {1, 0},     {0, 1},         {n - 1, n - 1},
                                   {n - 1, 0}, {0, n - 1}, {n - 2, n - 1}, {n / 2, n / 3}};
    std::mt19937_64 spread(n);
    while (places.size() < howMany) {
        places.push_back({spread() % n, spread() % n});
    }
    places.resize(howMany);
    return places;
}

// Up to the largest grid a 32-bit size allows, where sums of products reach 2^63: the records
// are laid out as one column of a grid that size, which is never allocated whole.
TEST_P(SquarePath, MovesExactlyOnTheLargestGrids) {
    const std::int32_t rows = 24;
    for (const std::int32_t n : {INT32_MAX, INT32_MAX - 1, 1 << 30, 65537, 46341, 3}) {
        const std::vector<LargePlace> places = PlacesOn(static_cast<std::uint64_t>(n), rows);
        for (const std::int32_t count : {1, 2, 3, 1000000, INT32_MAX, 0, -7}) {
            SCOPED_TRACE("n " + std::to_string(n) + ", count " + std::to_string(count));
            std::vector<TMappedPixel> records(rows);
            for (std::size_t k = 0; k < records.size(); ++k) {
                records[k] = {Extended::FromWhole(places[k].X), Extended::FromWhole(places[k].Y),
                              static_cast<TColor>(k)};
            }
            Trace trace;
            RunAlong(GetParam(), records, rows, n, count, trace);
            const TMapMatrix m = count > 0 ? ToralMatrixPower(static_cast<std::uint32_t>(n),
                                                              static_cast<std::uint64_t>(count))
                                           : TMapMatrix{1, 0, 0, 1};
            ASSERT_EQ(trace.Entries.size(), records.size() + 1);
            for (std::size_t k = 0; k < records.size(); ++k) {
                __extension__ typedef unsigned __int128 Wide;
                const std::uint64_t x = places[k].X;
                const std::uint64_t y = places[k].Y;
                const auto newX = static_cast<std::int32_t>((Wide{m.A} * x + Wide{m.B} * y) % n);
                const auto newY = static_cast<std::int32_t>((Wide{m.C} * x + Wide{m.D} * y) % n);
                EXPECT_EQ(static_cast<long double>(records[k].X), newX) << "record " << k;
                EXPECT_EQ(static_cast<long double>(records[k].Y), newY) << "record " << k;
                EXPECT_EQ(trace.Entries[k], (TraceEntry{false, newX, newY, static_cast<TColor>(k)}))
                    << "record " << k;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, SquarePath,
                         testing::Values(TSquarePath::OneByOne, TSquarePath::FourLanes,
                                         TSquarePath::EightLanes),
                         [](const testing::TestParamInfo<TSquarePath>& info) {
                             return PathName(info.param);
                         });

struct RawCase {
    std::string Name;
    std::uint64_t Mantissa;
    std::uint16_t SignAndExponent;
};

Extended FromRaw(std::uint64_t mantissa, std::uint16_t signAndExponent) {
    Extended value;
    std::memcpy(value.Bytes, &mantissa, sizeof mantissa);
    std::memcpy(value.Bytes + 8, &signAndExponent, sizeof signAndExponent);
    return value;
}

// What a run does with the grid: the records it leaves, every call, and how it failed, if it did.
struct Outcome {
    TPixelGrid Grid;
    Trace Calls;
    std::optional<std::string> Failure;
};

Outcome RunWithRecord(TSquarePath path, std::int32_t n, const Extended& x, std::int32_t count) {
    Outcome outcome{MakeGrid(n, n), {}, std::nullopt};
    outcome.Grid.Cell(0, 2).X = x;
    outcome.Grid.Cell(1, 5).Y = x;
    try {
        RunAlong(path, outcome.Grid.Records(), n, n, count, outcome.Calls);
    } catch (const std::exception& failure) {
        outcome.Failure = failure.what();
    }
    return outcome;
}

class LanePathEncodings : public testing::TestWithParam<std::tuple<TSquarePath, RawCase>> {
  protected:
    void SetUp() override { SkipUnlessAvailable(std::get<0>(GetParam())); }
};

// A block holding one of these positions is moved exactly as one record at a time moves it: the
// vector decoder takes a whole number inside the grid and nothing else.
TEST_P(LanePathEncodings, BlockHoldingTheRecordMovesLikeOneByOne) {
    const auto& [path, raw] = GetParam();
    const std::int32_t n = 16;
    const Extended x = FromRaw(raw.Mantissa, raw.SignAndExponent);
    for (const std::int32_t count : {0, 3}) {
        SCOPED_TRACE("count " + std::to_string(count));
        const Outcome lanes = RunWithRecord(path, n, x, count);
        const Outcome oneByOne = RunWithRecord(TSquarePath::OneByOne, n, x, count);
        EXPECT_EQ(lanes.Failure, oneByOne.Failure);
        EXPECT_TRUE(SameBytes(lanes.Grid, oneByOne.Grid));
        EXPECT_TRUE(lanes.Calls.Entries == oneByOne.Calls.Entries);
    }
}

constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;
constexpr std::uint16_t kBias = 16383;

INSTANTIATE_TEST_SUITE_P(
    Records, LanePathEncodings,
    testing::Combine(
        testing::Values(TSquarePath::FourLanes, TSquarePath::EightLanes),
        testing::Values(RawCase{"Zero", 0, 0}, RawCase{"NegativeZero", 0, 0x8000},
                        RawCase{"Five", 5 * (kTopBit >> 2), kBias + 2},
                        RawCase{"Fifteen", 15 * (kTopBit >> 3), kBias + 3},
                        RawCase{"TheSize", kTopBit, kBias + 4},
                        RawCase{"PastTheSize", 17 * (kTopBit >> 4), kBias + 4},
                        RawCase{"TwoTo31", kTopBit, kBias + 31},
                        RawCase{"TwoTo62", kTopBit, kBias + 62},
                        RawCase{"FiveAndAHalf", 11 * (kTopBit >> 3), kBias + 2},
                        RawCase{"LowestMantissaBit", kTopBit | 1, kBias + 2},
                        RawCase{"NegativeThree", 3 * (kTopBit >> 1), 0x8000 | (kBias + 1)},
                        RawCase{"Half", kTopBit, kBias - 1},
                        RawCase{"Unnormal", kTopBit >> 1, kBias + 2}, RawCase{"Denormal", 1, 0},
                        RawCase{"PseudoDenormal", kTopBit, 0}, RawCase{"Infinity", kTopBit, 0x7FFF},
                        RawCase{"NaN", kTopBit | (kTopBit >> 1), 0x7FFF})),
    [](const testing::TestParamInfo<LanePathEncodings::ParamType>& info) {
        return PathName(std::get<0>(info.param)) + "_" + std::get<1>(info.param).Name;
    });

// Records overwritten from outside inside a block are moved exactly as the literal map moves them.
TEST(SquarePathsTest, StrayRecordsInsideABlockMoveLikeTheLiteralRun) {
    const std::int32_t n = 16;
    for (const TSquarePath path :
         {TSquarePath::OneByOne, TSquarePath::FourLanes, TSquarePath::EightLanes}) {
        if (!toral_detail::SquarePathAvailable(path)) {
            continue;
        }
        SCOPED_TRACE(PathName(path));
        TPixelGrid fast = MakeGrid(n, n);
        TPixelGrid literal = MakeGrid(n, n);
        for (TPixelGrid* grid : {&fast, &literal}) {
            grid->Cell(0, 3).X = 2.5L;
            grid->Cell(0, 5).Y = -0.0L;
            grid->Cell(1, 8).X = 20.0L;
            grid->Cell(1, 15).Y = -1.0L;
        }
        Trace fastTrace;
        Trace literalTrace;
        RunAlong(path, fast.Records(), n, n, 3, fastTrace);
        RunLiterally(literal, n, n, 3, literalTrace);
        ExpectSamePositions(fast, literal);
        EXPECT_TRUE(fastTrace.Entries == literalTrace.Entries);
    }
}

// The features Linux reports for the first processor in /proc/cpuinfo; empty where it has no such
// list.
std::set<std::string> ProcessorFlags() {
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    while (std::getline(cpuinfo, line)) {
        if (line.rfind("flags", 0) == 0) {
            std::istringstream words(line.substr(line.find(':') + 1));
            return {std::istream_iterator<std::string>(words),
                    std::istream_iterator<std::string>()};
        }
    }
    return {};
}

bool HasAll(const std::set<std::string>& flags, std::initializer_list<const char*> wanted) {
    return std::all_of(wanted.begin(), wanted.end(),
                       [&flags](const char* flag) { return flags.count(flag) != 0; });
}

// A vector path is offered exactly where the processor has every feature it is compiled for, as
// the system reports them, and nowhere on processors it is not built for.
TEST(SquarePathsTest, VectorPathsAreOfferedExactlyWhereTheProcessorHasTheirFeatures) {
    EXPECT_TRUE(toral_detail::SquarePathAvailable(TSquarePath::OneByOne));
    if (!TORVELLE_HAS_LANES) {
        EXPECT_FALSE(toral_detail::SquarePathAvailable(TSquarePath::FourLanes));
        EXPECT_FALSE(toral_detail::SquarePathAvailable(TSquarePath::EightLanes));
        return;
    }
    const std::set<std::string> flags = ProcessorFlags();
    if (flags.empty()) {
        GTEST_SKIP() << "the system lists no processor features to compare with";
    }
    const bool four = HasAll(flags, {"avx2", "fma", "bmi1", "bmi2"});
    const bool eight = four && HasAll(flags, {"avx512f", "avx512dq", "avx512vl", "avx512bw"});
    EXPECT_EQ(toral_detail::SquarePathAvailable(TSquarePath::FourLanes), four);
    EXPECT_EQ(toral_detail::SquarePathAvailable(TSquarePath::EightLanes), eight);
}

}  // namespace
