/*
 * Checks MapPermutation, which moves the pixels of an n by n picture as count steps of the toral
 * map would. Scatter is compared with the map run one step at a time, and for a huge count with
 * that count's remainder modulo the period. Gather, which fills ranges of rows in the layout of
 * picture files, is then compared with Scatter, so a failure in the Scatter tests should be
 * settled first. Pixels are numbered row by row, so what arrives at a place tells where it came
 * from.
 */
#include "engine/permutation/MapPermutation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/permutation/PackedValues.h"
#include "engine/permutation/Period.h"
#include "engine/permutation/StoredRows.h"
#include "tests/support/PictureReference.h"

using namespace engine;

namespace {

// The value at index y * n + x is that index itself, so no two pixels are alike and any misplaced
// one shows.
std::vector<std::uint32_t> Numbered(std::uint32_t n) {
    std::vector<std::uint32_t> values(std::size_t{n} * n);
    for (std::size_t i = 0; i < values.size(); ++i) {
        values[i] = static_cast<std::uint32_t>(i);
    }
    return values;
}

// Four bytes per value hold any pixel number. The output must have its full size beforehand,
// because Scatter writes into it and refuses one of another size.
std::vector<std::uint32_t> Moved(const std::vector<std::uint32_t>& values, std::uint32_t n,
                                 std::uint64_t count) {
    std::vector<std::uint32_t> moved(values.size());
    MapPermutation(n, count).Scatter(PackedValues(values, 4), moved);
    return moved;
}

struct MoveCase {
    std::uint32_t N;
    std::uint64_t Count;
};

void PrintTo(const MoveCase& moveCase, std::ostream* out) {
    *out << "n " << moveCase.N << ", count " << moveCase.Count;
}

class MapPermutationMatches : public testing::TestWithParam<MoveCase> {};

TEST_P(MapPermutationMatches, RepeatedSingleSteps) {
    const auto [n, count] = GetParam();
    EXPECT_EQ(Moved(Numbered(n), n, count), StepByStep(Numbered(n), n, count));
}

INSTANTIATE_TEST_SUITE_P(Sizes, MapPermutationMatches,
                         testing::Values(MoveCase{1, 1}, MoveCase{2, 1}, MoveCase{2, 2},
                                         MoveCase{5, 1}, MoveCase{5, 3}, MoveCase{7, 5},
                                         MoveCase{12, 11}, MoveCase{16, 13}, MoveCase{31, 40}),
                         [](const testing::TestParamInfo<MoveCase>& info) {
                             // The side and the count together make the name unique, as in
                             // N5Count3.
                             std::string name = "N";
                             name += std::to_string(info.param.N);
                             name += "Count";
                             return name + std::to_string(info.param.Count);
                         });

TEST(MapPermutation, KnownPlacesForOneStepOnFive) {
    // (1, 0) -> (1, 1); (0, 1) -> (1, 2); (2, 3) -> (0, 3); (4, 4) -> (3, 2).
    const std::vector<std::uint32_t> moved = Moved(Numbered(5), 5, 1);
    // The index is the new row times 5 plus the new column, and the value is the old row times 5
    // plus the old column. For (2, 3) the new x is 2 + 3 = 5, which wraps to 0, and the new y is 2
    // + 2 * 3 = 8, which wraps to 3, so place 15 holds 17.
    EXPECT_EQ(moved[1 * 5 + 1], 0u * 5 + 1);
    EXPECT_EQ(moved[2 * 5 + 1], 1u * 5 + 0);
    EXPECT_EQ(moved[3 * 5 + 0], 3u * 5 + 2);
    EXPECT_EQ(moved[2 * 5 + 3], 4u * 5 + 4);
    // The map sends (0, 0) to itself, whatever the side.
    EXPECT_EQ(moved[0], 0u);
}

TEST(MapPermutation, HugeCountsAgreeWithTheirRemainderModuloThePeriod) {
    const std::uint32_t n = 64;
    const std::uint64_t count = 9223372036854775807ull;
    // The period of 64 is 48, so the second call takes only 31 steps.
    EXPECT_EQ(Moved(Numbered(n), n, count), Moved(Numbered(n), n, count % ToralPeriod(n)));
}

TEST(MapPermutation, MovesNothingOnlyForMultiplesOfThePeriod) {
    // The period of 256 is 192 and that of 10 is 30. So 90 is three whole periods and 31 is one
    // step past a whole one, while 96 is only half a period.
    EXPECT_TRUE(MapPermutation(256, 192).MovesNothing());
    EXPECT_TRUE(MapPermutation(256, 0).MovesNothing());
    EXPECT_TRUE(MapPermutation(10, 90).MovesNothing());
    EXPECT_FALSE(MapPermutation(256, 96).MovesNothing());
    EXPECT_FALSE(MapPermutation(10, 31).MovesNothing());
}

TEST(MapPermutation, RefusesValuesOfTheWrongSize) {
    // A side of 4 needs exactly 16 values. The input is one short here and the output further
    // down, so each check is met alone.
    const std::vector<std::uint32_t> values(15);
    std::vector<std::uint32_t> out(16);
    EXPECT_THROW(MapPermutation(4, 1).Scatter(PackedValues(values, 4), out), std::invalid_argument);
    const std::vector<std::uint32_t> right(16);
    std::vector<std::uint32_t> shortOut(15);
    EXPECT_THROW(MapPermutation(4, 1).Scatter(PackedValues(right, 4), shortOut),
                 std::invalid_argument);
    // A side of zero is refused by the constructor, before anything is moved.
    EXPECT_THROW(MapPermutation(0, 1), std::invalid_argument);
}

// What pixel number i holds: i itself in its low 32 bits and, for the 6- and 8-byte pixels of
// 16-bit PNG colour, another mix of i's bits above them, so that every byte of a pixel tells
// where it came from.
std::uint64_t Content(std::uint32_t i) {
    // The product wraps in 32 bits before the braces widen it, so it fills exactly the upper half.
    // The complement keeps that half from being 0 for pixel 0, and the odd multiplier gives
    // different pixels different upper halves.
    return i | std::uint64_t{~i * 2654435761u} << 32;
}

// Rows as a file stores them: pixel i (row by row from the top) holds Content(i)'s low bits, the
// leftmost pixel of a byte in its high bits; the padding after each row's pixels holds a pattern.
struct FileRows {
    std::uint32_t N;
    int Bits;
    // The distance between rows in bytes: the pixels rounded up to whole bytes, plus three of
    // padding. Eight 1-bit pixels take 1 + 3 = 4.
    std::size_t RowBytes;
    std::vector<std::uint8_t> Bytes;

    FileRows(std::uint32_t n, int bits)
        : N(n),
          Bits(bits),
          RowBytes((std::size_t{n} * bits + 7) / 8 + 3),
          Bytes(RowBytes * n, 0xAB) {}

    // The padding starts at this offset in a row. 31 pixels of 1 bit take 4 bytes, whose last bit
    // belongs to no pixel.
    std::size_t PixelBytes() const { return (std::size_t{N} * Bits + 7) / 8; }

    // Below 8 bits the pixels of a byte must be set from left to right, since setting the leftmost
    // one clears the whole byte.
    void Set(std::uint32_t x, std::uint32_t y, std::uint32_t value) {
        std::uint8_t* row = &Bytes[RowBytes * y];
        if (Bits < 8) {
            const std::uint32_t perByte = 8 / Bits;
            // At 2 bits, pixel 5 is the second of its byte, so the shift is 8 - 2 * 2 = 4 and it
            // lands in bits 4 and 5 of byte 1.
            const int shift = 8 - Bits * static_cast<int>(x % perByte + 1);
            const unsigned mask = (1u << Bits) - 1;
            // Clears the initial 0xAB before the first OR. It also leaves zeros in the bits after
            // the last pixel when a row ends inside a byte.
            if (x % perByte == 0) {
                row[x / perByte] = 0;
            }
            row[x / perByte] |= static_cast<std::uint8_t>((value & mask) << shift);
            return;
        }
        // Stores the lowest byte first, whatever the byte order of the machine.
        for (int b = 0; b < Bits / 8; ++b) {
            row[std::size_t{x} * (Bits / 8) + b] =
                static_cast<std::uint8_t>(Content(value) >> (8 * b));
        }
    }
};

FileRows NumberedRows(std::uint32_t n, int bits) {
    FileRows rows(n, bits);
    for (std::uint32_t y = 0; y < n; ++y) {
        for (std::uint32_t x = 0; x < n; ++x) {
            rows.Set(x, y, y * n + x);
        }
        // Only the bytes past the pixels are zeroed; the unused bits of the last pixel byte were
        // cleared by Set.
        const std::size_t pixelBytes = rows.PixelBytes();
        std::fill(&rows.Bytes[rows.RowBytes * y + pixelBytes], &rows.Bytes[rows.RowBytes * (y + 1)],
                  std::uint8_t{0});
    }
    return rows;
}

struct GatherCase {
    const char* Name;
    std::uint32_t N;
    std::uint64_t Count;
};

class MapPermutationGather : public testing::TestWithParam<std::tuple<GatherCase, int, bool>> {};

// Gathering in uneven ranges, last range first, into rows kept bottom row first gives what
// scattering the pixels' numbers gives, at every depth BMP and PNG files have, with zeroed
// padding.
TEST_P(MapPermutationGather, FillsEveryRowAsScatteringDoes) {
    const auto [gatherCase, bits, bottomUp] = GetParam();
    const std::uint32_t n = gatherCase.N;
    const MapPermutation permutation(n, gatherCase.Count);
    const FileRows source = NumberedRows(n, bits);
    // After Scatter, entry y * n + x holds the number of the source pixel that belongs at column x
    // of row y.
    std::vector<std::uint32_t> cameFrom(std::size_t{n} * n);
    permutation.Scatter(PackedValues(Numbered(n), 4), cameFrom);
    FileRows expected(n, bits);
    for (std::uint32_t y = 0; y < n; ++y) {
        for (std::uint32_t x = 0; x < n; ++x) {
            expected.Set(x, y, cameFrom[std::size_t{y} * n + x]);
        }
        std::fill(&expected.Bytes[expected.RowBytes * y + expected.PixelBytes()],
                  &expected.Bytes[expected.RowBytes * (y + 1)], std::uint8_t{0});
    }

    // Starts out filled with 0xAB, so a row left unfilled, or padding left as it was, differs from
    // the expected bytes.
    FileRows out(n, bits);
    const auto stride = static_cast<std::ptrdiff_t>(out.RowBytes);
    // For bottom-up rows the picture's top row is the last one in memory and the stride is
    // negative, so stepping down the picture walks back through the buffer.
    std::uint8_t* top = bottomUp ? &out.Bytes[out.RowBytes * (n - 1)] : out.Bytes.data();
    const StoredRows to{top, bottomUp ? -stride : stride, out.RowBytes};
    std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges;
    // The lengths run 1, 3, 9, 27, 7, 21 and so on. They never become 0, because 37 is prime and
    // divides neither 3 nor the starting 1, so the loop ends. A side of 8 gives the ranges 0 to 1,
    // 1 to 4 and 4 to 8, with the end excluded.
    for (std::uint32_t first = 0, length = 1; first < n;
         first += length, length = length * 3 % 37) {
        ranges.emplace_back(first, std::min(n, first + length));
    }
    // Going backwards shows that a range does not depend on rows filled by an earlier call.
    std::reverse(ranges.begin(), ranges.end());
    for (const auto& [first, end] : ranges) {
        permutation.Gather({source.Bytes.data(), stride}, to, bits, first, end);
    }
    if (bottomUp) {
        // Swaps row y with row n - 1 - y, which puts the top row first as in the expected bytes.
        // The middle row of an odd side stays where it is.
        for (std::uint32_t y = 0; y < n / 2; ++y) {
            std::swap_ranges(&out.Bytes[out.RowBytes * y], &out.Bytes[out.RowBytes * (y + 1)],
                             &out.Bytes[out.RowBytes * (n - 1 - y)]);
        }
    }
    EXPECT_EQ(out.Bytes, expected.Bytes);
}

// Cases where the rows filled together are cut short: the column step's row part is 0 (8, 3;
// 16, 6; 96, 12) or shares a factor with n (12, 3; 64, 12; 256, 6; 100, 5), besides plain ones
// and sides around the 32 rows filled at once.
INSTANTIATE_TEST_SUITE_P(
    Cases, MapPermutationGather,
    testing::Combine(testing::Values(GatherCase{"N1", 1, 1}, GatherCase{"N2", 2, 1},
                                     GatherCase{"N8Count3", 8, 3}, GatherCase{"N16Count6", 16, 6},
                                     GatherCase{"N96Count12", 96, 12},
                                     GatherCase{"N12Count3", 12, 3},
                                     GatherCase{"N64Count12", 64, 12},
                                     GatherCase{"N256Count6", 256, 6},
                                     GatherCase{"N100Count5", 100, 5},
                                     GatherCase{"N31Count1", 31, 1}, GatherCase{"N33Count7", 33, 7},
                                     GatherCase{"N97Count1000000000", 97, 1000000000},
                                     GatherCase{"N64Count0", 64, 0}),
                     testing::Values(1, 2, 4, 8, 16, 24, 32, 48, 64), testing::Bool()),
    [](const auto& info) {
        // All three parts are needed, because each case runs at each depth and in both row orders,
        // as in N8Count3Bits24TopDown.
        return std::string(std::get<0>(info.param).Name) + "Bits" +
               std::to_string(std::get<1>(info.param)) +
               (std::get<2>(info.param) ? "BottomUp" : "TopDown");
    });

TEST(MapPermutation, GatherRefusesRangesPastTheSideOtherDepthsAndShortRows) {
    const FileRows source = NumberedRows(8, 24);
    FileRows out(8, 24);
    const auto stride = static_cast<std::ptrdiff_t>(out.RowBytes);
    const StoredRows to{out.Bytes.data(), stride, out.RowBytes};
    const MapPermutation permutation(8, 1);
    // Rows 0 to 7 exist and the end is excluded, so 8 is the last valid end and 9 is one too many.
    // The next call has its range start after its end.
    EXPECT_THROW(permutation.Gather({source.Bytes.data(), stride}, to, 24, 0, 9),
                 std::invalid_argument);
    EXPECT_THROW(permutation.Gather({source.Bytes.data(), stride}, to, 24, 5, 4),
                 std::invalid_argument);
    for (const int bits : {0, 3, 12, 40, 96}) {
        EXPECT_THROW(permutation.Gather({source.Bytes.data(), stride}, to, bits, 0, 8),
                     std::invalid_argument)
            << bits << " bits";
    }
    // Eight pixels of 24 bits take 24 bytes, so a row size of 23 is one byte short.
    EXPECT_THROW(
        permutation.Gather({source.Bytes.data(), stride}, {out.Bytes.data(), stride, 23}, 24, 0, 8),
        std::invalid_argument);
}

}  // namespace
