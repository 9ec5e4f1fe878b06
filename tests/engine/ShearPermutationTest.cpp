#include "engine/permutation/ShearPermutation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/permutation/MapPermutation.h"
#include "engine/permutation/PackedValues.h"
#include "support/Parallel.h"
#include "tests/engine/ShearReference.h"

using namespace engine;
using namespace engine::shear_reference;

namespace {

// Threads enough to share the work unevenly, where there is more than one processor: an emulator
// pinned to one cannot start a second thread.
const unsigned kSomeThreads = ProcessorCount() > 1 ? 3 : 1;

struct Shape {
    std::uint32_t Width;
    std::uint32_t Height;
};

std::string NameOf(Shape shape, ShearKey key) {
    const auto part = [](std::uint64_t v) {
        return v == kLargestKey ? std::string("Max") : std::to_string(v);
    };
    return "W" + std::to_string(shape.Width) + "H" + std::to_string(shape.Height) + "Key" +
           part(key.A) + "x" + part(key.B);
}

// The numbered picture moved as 4-byte values, by `threads` threads.
std::vector<std::uint32_t> Moved(const std::vector<std::uint32_t>& values, Shape shape,
                                 ShearKey key, std::uint64_t count,
                                 ShearDirection direction = ShearDirection::Forward,
                                 unsigned threads = 1) {
    std::vector<std::uint32_t> moved(values.size());
    const std::size_t rowBytes = std::size_t{shape.Width} * 4;
    const auto stride = static_cast<std::ptrdiff_t>(rowBytes);
    ShearPermutation(shape.Width, shape.Height, key, count, direction)
        .Move({reinterpret_cast<const std::uint8_t*>(values.data()), stride},
              {reinterpret_cast<std::uint8_t*>(moved.data()), stride, rowBytes}, 32, threads);
    return moved;
}

// The period from the literal cycles, when a count can hold it and a few steps more.
std::optional<std::uint64_t> LiteralPeriod(Shape shape, ShearKey key) {
    const std::string period =
        LeastCommonMultipleDecimal(CycleLengthsLiterally(shape.Width, shape.Height, key));
    if (period.size() > 19) {
        return std::nullopt;
    }
    return std::stoull(period);
}

// Single rows and columns (where the map moves nothing), the smallest rectangles, primes, wide
// and tall pictures, one side a multiple of the other, squares, a rectangle whose period passes
// 2^64 with some keys, rectangles with cycles too long for a move to keep (over 4096 places with
// keys (1, 1) and (5, 1)), and one wide enough for a table of row shifts but too low for one of
// column shifts.
const Shape kShapes[] = {{1, 1},   {1, 7},   {7, 1},   {2, 3},   {3, 2},     {13, 7},
                         {7, 13},  {11, 13}, {40, 9},  {9, 40},  {12, 4},    {4, 12},
                         {16, 16}, {15, 15}, {28, 57}, {97, 89}, {101, 103}, {130, 5}};
const ShearKey kKeys[] = {{1, 1}, {2, 3}, {5, 1}, {1, kLargestKey}, {kLargestKey, kLargestKey}};

class ShearMoveMatches : public testing::TestWithParam<std::tuple<Shape, ShearKey>> {};

// Small counts, and counts at and just past the period (from the literal cycles), are stepped
// literally over the whole picture; counts too large for that take each pixel count mod the length
// of its own cycle literal steps. Counts up to 8 on a rectangle go pixel by pixel, larger ones
// along the cycles; squares go by the matrix.
TEST_P(ShearMoveMatches, EveryCountAsTheLiteralStepsInBothDirections) {
    const auto [shape, key] = GetParam();
    const auto [width, height] = shape;
    const std::optional<std::uint64_t> period = LiteralPeriod(shape, key);
    std::vector<std::uint64_t> counts{0, 1, 5, 8, 9, 100};
    if (period) {
        counts.insert(counts.end(), {*period, *period + 3});
    }
    const std::vector<std::uint32_t> numbered = Numbered(width, height);
    for (const std::uint64_t count : counts) {
        const std::uint64_t steps = count <= 100 ? count : count % *period;
        EXPECT_EQ(Moved(numbered, shape, key, count),
                  SteppedLiterally(numbered, width, height, key, steps))
            << "forward, count " << count;
        EXPECT_EQ(Moved(numbered, shape, key, count, ShearDirection::Back),
                  SteppedLiterally(numbered, width, height, key, steps, false))
            << "back, count " << count;
    }
    for (const std::uint64_t count :
         {std::uint64_t{1000000000000000000}, kLargestKey, ~std::uint64_t{0}}) {
        EXPECT_EQ(Moved(numbered, shape, key, count),
                  SteppedAlongOwnCycles(numbered, width, height, key, count))
            << "forward, count " << count;
        EXPECT_EQ(Moved(numbered, shape, key, count, ShearDirection::Back),
                  SteppedAlongOwnCycles(numbered, width, height, key, count, false))
            << "back, count " << count;
    }
}

// Threads share rows of a gather and parts of the cycles: any number moves the same.
TEST_P(ShearMoveMatches, AnyNumberOfThreadsMovesTheSame) {
    const auto [shape, key] = GetParam();
    const std::vector<std::uint32_t> numbered = Numbered(shape.Width, shape.Height);
    for (const std::uint64_t count : {std::uint64_t{1}, std::uint64_t{8}, std::uint64_t{9},
                                      std::uint64_t{1000000000000000000}}) {
        for (const ShearDirection direction : {ShearDirection::Forward, ShearDirection::Back}) {
            EXPECT_EQ(Moved(numbered, shape, key, count, direction, kSomeThreads),
                      Moved(numbered, shape, key, count, direction, 1))
                << "count " << count;
        }
    }
}

TEST_P(ShearMoveMatches, BackUndoesForward) {
    const auto [shape, key] = GetParam();
    const std::vector<std::uint32_t> numbered = Numbered(shape.Width, shape.Height);
    for (const std::uint64_t count : {std::uint64_t{3}, std::uint64_t{77}, kLargestKey}) {
        EXPECT_EQ(
            Moved(Moved(numbered, shape, key, count), shape, key, count, ShearDirection::Back),
            numbered)
            << "count " << count;
    }
}

INSTANTIATE_TEST_SUITE_P(ShapesAndKeys, ShearMoveMatches,
                         testing::Combine(testing::ValuesIn(kShapes), testing::ValuesIn(kKeys)),
                         [](const auto& info) {
                             return NameOf(std::get<0>(info.param), std::get<1>(info.param));
                         });

TEST(ShearPermutation, SquaresWithKeyOneOneMoveAsTheCatMapDoes) {
    for (const std::uint32_t n : {1u, 2u, 5u, 16u, 31u, 64u, 97u}) {
        const std::vector<std::uint32_t> numbered = Numbered(n, n);
        for (const std::uint64_t count : {std::uint64_t{1}, std::uint64_t{7}, std::uint64_t{192},
                                          std::uint64_t{1000000000000000000}}) {
            std::vector<std::uint32_t> catMap(numbered.size());
            MapPermutation(n, count).Scatter(PackedValues(numbered, 4), catMap);
            EXPECT_EQ(Moved(numbered, {n, n}, {1, 1}, count), catMap)
                << "n " << n << ", count " << count;
        }
    }
}

struct DepthCase {
    const char* Name;
    Shape Size;
    ShearKey Key;
    std::uint64_t Count;
    ShearDirection Direction;
};

// A value per pixel that differs from its neighbours' in the low bits too.
std::uint64_t ValueOf(std::uint32_t index) {
    return (index + 1) * 0x9E3779B97F4A7C15ull;
}

class ShearMoveDepths : public testing::TestWithParam<std::tuple<DepthCase, int, bool>> {};

// At every depth, into rows top first or bottom first that held other bytes, each pixel lands
// where the 4-byte move puts its number, and the padding after the pixels is zero.
TEST_P(ShearMoveDepths, MoveEveryPixelAsFourByteValuesDo) {
    const auto [depthCase, bits, bottomUp] = GetParam();
    const auto [width, height] = depthCase.Size;
    const std::vector<std::uint32_t> cameFrom =
        Moved(Numbered(width, height), depthCase.Size, depthCase.Key, depthCase.Count,
              depthCase.Direction);
    FileLikeRows source(width, height, bits, 0x5A);
    FileLikeRows expected(width, height, bits, 0x00);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            source.Set(x, y, ValueOf(y * width + x));
            expected.Set(x, y, ValueOf(cameFrom[std::size_t{y} * width + x]));
        }
    }
    // One thread, and three, which share rows and cycles but never a byte.
    for (const unsigned threads : {1u, kSomeThreads}) {
        FileLikeRows out(width, height, bits, 0xAB);
        const StoredRows to = out.Rows(bottomUp);
        ShearPermutation(width, height, depthCase.Key, depthCase.Count, depthCase.Direction)
            .Move({source.Bytes.data(), static_cast<std::ptrdiff_t>(source.RowBytes)}, to, bits,
                  threads);
        if (bottomUp) {
            for (std::uint32_t y = 0; y < height / 2; ++y) {
                std::swap_ranges(&out.Bytes[out.RowBytes * y], &out.Bytes[out.RowBytes * (y + 1)],
                                 &out.Bytes[out.RowBytes * (height - 1 - y)]);
            }
        }
        EXPECT_EQ(out.Bytes, expected.Bytes) << threads << " threads";
    }
}

// Each way of moving: pixel by pixel (few steps), along the cycles (many), by the matrix
// (squares), by the cat map's own gather (squares with key (1, 1) at the depths it takes); rows
// of a length that leaves a byte part filled at 1, 2 and 4 bits.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShearMoveDepths,
    testing::Combine(
        testing::Values(
            DepthCase{"Wide13x7Count1", {13, 7}, {2, 3}, 1, ShearDirection::Forward},
            DepthCase{"Wide13x7Count1Back", {13, 7}, {2, 3}, 1, ShearDirection::Back},
            DepthCase{"Tall5x11Count10e18",
                      {5, 11},
                      {5, 1},
                      1000000000000000000,
                      ShearDirection::Forward},
            DepthCase{"Tall5x11Count10e18Back",
                      {5, 11},
                      {5, 1},
                      1000000000000000000,
                      ShearDirection::Back},
            DepthCase{"Wide29x3Count100", {29, 3}, {1, kLargestKey}, 100, ShearDirection::Forward},
            DepthCase{"Square9Count4", {9, 9}, {2, 3}, 4, ShearDirection::Forward},
            DepthCase{"Square9Count4Back", {9, 9}, {2, 3}, 4, ShearDirection::Back},
            DepthCase{"Square10KeyOneOneCount7", {10, 10}, {1, 1}, 7, ShearDirection::Forward},
            DepthCase{"Square10KeyOneOneCount7Back", {10, 10}, {1, 1}, 7, ShearDirection::Back},
            DepthCase{"Column1x6Count3", {1, 6}, {1, 1}, 3, ShearDirection::Forward}),
        testing::Values(1, 2, 4, 8, 16, 24, 32, 48, 64), testing::Bool()),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).Name) + "Bits" +
               std::to_string(std::get<1>(info.param)) +
               (std::get<2>(info.param) ? "BottomUp" : "TopDown");
    });

struct BandCase {
    std::uint32_t Side;
    ShearKey Key;
    std::uint64_t Count;
    ShearDirection Direction;
};

// The moved picture made band by band, each band of places in rows of its own that held other
// bytes: bands of one place, of a few, and the rest. Every row comes once, at the place RowAt
// says, as Move makes it (by the cat map's own gather where it takes the key and depth, by the
// matrix otherwise).
TEST(ShearPermutation, BandsOfPlacesMakeThePictureMoveMakes) {
    const BandCase cases[] = {{1, {1, 1}, 1, ShearDirection::Forward},
                              {10, {1, 1}, 7, ShearDirection::Forward},
                              {31, {1, 1}, 1000000000000000000, ShearDirection::Back},
                              {64, {1, 1}, 5, ShearDirection::Forward},
                              {37, {2, 3}, 5, ShearDirection::Forward},
                              {40, {1, kLargestKey}, 99, ShearDirection::Back}};
    for (const BandCase& c : cases) {
        for (const int bits : {1, 2, 4, 8, 24, 48}) {
            const std::uint32_t n = c.Side;
            FileLikeRows source(n, n, bits, 0);
            for (std::uint32_t y = 0; y < n; ++y) {
                for (std::uint32_t x = 0; x < n; ++x) {
                    source.Set(x, y, ValueOf(y * n + x));
                }
            }
            const ConstStoredRows from{source.Bytes.data(),
                                       static_cast<std::ptrdiff_t>(source.RowBytes)};
            const ShearPermutation permutation(n, n, c.Key, c.Count, c.Direction);
            FileLikeRows whole(n, n, bits, 0xAB);
            permutation.Move(from, whole.Rows(false), bits);

            const std::size_t rowBytes = whole.RowBytes;
            std::vector<bool> seen(n, false);
            for (std::uint32_t first = 0, size = 1; first < n; size += 2) {
                const std::uint32_t end = std::min(n, first + size);
                // Places from the band's start on, or from its end back.
                std::vector<std::uint8_t> band(rowBytes * (end - first), 0xCD);
                const auto stride = static_cast<std::ptrdiff_t>(rowBytes);
                const bool backwards = first % 2 == 1;
                const StoredRows to{backwards ? &band[band.size() - rowBytes] : band.data(),
                                    backwards ? -stride : stride, rowBytes, first};
                permutation.MovePlaces(from, to, end, bits, kSomeThreads);
                for (std::uint32_t place = first; place < end; ++place) {
                    const std::uint32_t row = permutation.RowAt(place, bits);
                    ASSERT_LT(row, n);
                    EXPECT_FALSE(seen[row]) << "row " << row << " comes twice";
                    seen[row] = true;
                    const auto slot = band.begin() + (to.Row(place) - band.data());
                    EXPECT_TRUE(std::equal(
                        slot, slot + static_cast<std::ptrdiff_t>(rowBytes),
                        whole.Bytes.begin() + static_cast<std::ptrdiff_t>(rowBytes * row)))
                        << "side " << n << ", count " << c.Count << ", " << bits << " bits, row "
                        << row;
                }
                first = end;
            }
        }
    }
}

TEST(ShearPermutation, RefusesBandsOfRectanglesAndPlacesPastThePicture) {
    FileLikeRows source(5, 5, 8, 0);
    std::vector<std::uint8_t> rows(5 * 8);
    const ConstStoredRows from{source.Bytes.data(), static_cast<std::ptrdiff_t>(source.RowBytes)};
    const auto places = [&rows](std::size_t rowBytes, std::uint32_t first) {
        return StoredRows{rows.data(), static_cast<std::ptrdiff_t>(rowBytes), rowBytes, first};
    };
    EXPECT_FALSE(ShearPermutation(5, 4, {1, 1}, 1).MovesByBands());
    EXPECT_THROW(ShearPermutation(5, 4, {1, 1}, 1).MovePlaces(from, places(8, 0), 4, 8),
                 std::logic_error);
    for (const ShearKey key : {ShearKey{1, 1}, ShearKey{2, 3}}) {
        const ShearPermutation square(5, 5, key, 1);
        EXPECT_TRUE(square.MovesByBands());
        EXPECT_THROW(square.MovePlaces(from, places(8, 0), 6, 8), std::invalid_argument);
        EXPECT_THROW(square.MovePlaces(from, places(8, 4), 3, 8), std::invalid_argument);
        EXPECT_THROW(square.MovePlaces(from, places(4, 0), 5, 8), std::invalid_argument);
        EXPECT_THROW(square.MovePlaces(from, places(8, 0), 5, 12), std::invalid_argument);
    }
}

TEST(ShearPermutation, KnowsWhenNothingMoves) {
    EXPECT_TRUE(ShearPermutation(256, 256, {1, 1}, 192).KnownToMoveNothing());
    EXPECT_TRUE(ShearPermutation(256, 256, {1, 1}, 0).KnownToMoveNothing());
    EXPECT_FALSE(ShearPermutation(256, 256, {1, 1}, 96).KnownToMoveNothing());
    EXPECT_FALSE(ShearPermutation(256, 256, {2, 1}, 192).KnownToMoveNothing());
    EXPECT_TRUE(ShearPermutation(13, 7, {2, 3}, 0).KnownToMoveNothing());
    EXPECT_FALSE(ShearPermutation(13, 7, {2, 3}, 1).KnownToMoveNothing());
    EXPECT_TRUE(ShearPermutation(1, 7, {2, 3}, 5).KnownToMoveNothing());
    EXPECT_TRUE(ShearPermutation(7, 1, {2, 3}, 5).KnownToMoveNothing());
}

TEST(ShearPermutation, RefusesEmptyOrHugePicturesKeysOutOfRangeOtherDepthsAndShortRows) {
    EXPECT_THROW(ShearPermutation(0, 5, {1, 1}, 1), std::invalid_argument);
    EXPECT_THROW(ShearPermutation(5, 0, {1, 1}, 1), std::invalid_argument);
    EXPECT_THROW(ShearPermutation(0, 0, {1, 1}, 1), std::invalid_argument);
    EXPECT_THROW(ShearPermutation(1u << 15, (1u << 13) + 1, {1, 1}, 1), std::invalid_argument);
    EXPECT_THROW(ShearPermutation(4, 3, {0, 1}, 1), std::invalid_argument);
    EXPECT_THROW(ShearPermutation(4, 4, {1, 0}, 1), std::invalid_argument);
    EXPECT_THROW(ShearPermutation(4, 3, {kLargestKey + 1, 1}, 1), std::invalid_argument);

    FileLikeRows source(5, 3, 24, 0);
    FileLikeRows out(5, 3, 24, 0);
    const ConstStoredRows from{source.Bytes.data(), static_cast<std::ptrdiff_t>(source.RowBytes)};
    const ShearPermutation permutation(5, 3, {1, 1}, 1);
    EXPECT_THROW(permutation.Move(from, out.Rows(false), 12), std::invalid_argument);
    EXPECT_THROW(permutation.Move(from, out.Rows(false), 0), std::invalid_argument);
    StoredRows shortRows = out.Rows(false);
    shortRows.RowBytes = 14;
    EXPECT_THROW(permutation.Move(from, shortRows, 24), std::invalid_argument);
}

}  // namespace
