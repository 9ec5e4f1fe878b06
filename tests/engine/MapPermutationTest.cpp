#include "MapPermutation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "PackedValues.h"
#include "Period.h"
#include "PictureReference.h"

namespace {

std::vector<std::uint32_t> Numbered(std::uint32_t n) {
    std::vector<std::uint32_t> values(std::size_t{n} * n);
    for (std::size_t i = 0; i < values.size(); ++i) {
        values[i] = static_cast<std::uint32_t>(i);
    }
    return values;
}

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
                             std::string name = "N";
                             name += std::to_string(info.param.N);
                             name += "Count";
                             return name + std::to_string(info.param.Count);
                         });

TEST(MapPermutation, KnownPlacesForOneStepOnFive) {
    // (1, 0) -> (1, 1); (0, 1) -> (1, 2); (2, 3) -> (0, 3); (4, 4) -> (3, 2).
    const std::vector<std::uint32_t> moved = Moved(Numbered(5), 5, 1);
    EXPECT_EQ(moved[1 * 5 + 1], 0u * 5 + 1);
    EXPECT_EQ(moved[2 * 5 + 1], 1u * 5 + 0);
    EXPECT_EQ(moved[3 * 5 + 0], 3u * 5 + 2);
    EXPECT_EQ(moved[2 * 5 + 3], 4u * 5 + 4);
    EXPECT_EQ(moved[0], 0u);
}

TEST(MapPermutation, HugeCountsAgreeWithTheirRemainderModuloThePeriod) {
    const std::uint32_t n = 64;
    const std::uint64_t count = 9223372036854775807ull;
    EXPECT_EQ(Moved(Numbered(n), n, count), Moved(Numbered(n), n, count % ToralPeriod(n)));
}

TEST(MapPermutation, MovesNothingOnlyForMultiplesOfThePeriod) {
    EXPECT_TRUE(MapPermutation(256, 192).MovesNothing());
    EXPECT_TRUE(MapPermutation(256, 0).MovesNothing());
    EXPECT_TRUE(MapPermutation(10, 90).MovesNothing());
    EXPECT_FALSE(MapPermutation(256, 96).MovesNothing());
    EXPECT_FALSE(MapPermutation(10, 31).MovesNothing());
}

TEST(MapPermutation, RefusesValuesOfTheWrongSize) {
    const std::vector<std::uint32_t> values(15);
    std::vector<std::uint32_t> out(16);
    EXPECT_THROW(MapPermutation(4, 1).Scatter(PackedValues(values, 4), out), std::invalid_argument);
    const std::vector<std::uint32_t> right(16);
    std::vector<std::uint32_t> shortOut(15);
    EXPECT_THROW(MapPermutation(4, 1).Scatter(PackedValues(right, 4), shortOut),
                 std::invalid_argument);
    EXPECT_THROW(MapPermutation(0, 1), std::invalid_argument);
}

}  // namespace
