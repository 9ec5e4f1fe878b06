/*
 * Checks ToralMatrixPower, which raises a fixed 2x2 matrix to a power modulo n, by three routes
 * that do not share its method. Moderate counts are compared with a walk along the Fibonacci
 * numbers, which takes two additions per power and so cannot serve huge counts. Those are compared
 * with the same count reduced by the matrix's period, or checked through the determinant.
 */
#include "engine/permutation/MapMatrix.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>

using namespace engine;

namespace {

// The __extension__ keeps pedantic GCC and Clang builds from complaining about the non-standard
// 128-bit type.
__extension__ typedef unsigned __int128 Wide;

// ((1, 1), (1, 2)) is the square of ((0, 1), (1, 1)), so its k-th power is
// ((F(2k-1), F(2k)), (F(2k), F(2k+1))) with the Fibonacci numbers F. Walking the Fibonacci
// sequence with additions modulo n gives an independent reference.
TMapMatrix FibonacciPower(std::uint32_t n, std::uint64_t count) {
    // The remainder matters for n = 1, where the only residue is 0 and a plain 1 would be out of
    // range.
    std::uint64_t previous = 1 % n;  // F(-1)
    std::uint64_t current = 0;       // F(0)
    // Each pass moves one index along the sequence and each matrix power needs two. For count 1
    // the pair (previous, current) goes (1, 0), (0, 1), (1, 1), which gives the matrix ((1, 1),
    // (1, 2)) for n above 2. Both terms stay below n, so their sum cannot overflow 64 bits.
    for (std::uint64_t i = 0; i < 2 * count; ++i) {
        const std::uint64_t next = (previous + current) % n;
        previous = current;
        current = next;
    }
    return {previous, current, current, (previous + current) % n};
}

struct PowerCase {
    std::string Name;
    std::uint32_t Modulus;
    std::uint64_t Count;
};

class MapMatrixPower : public testing::TestWithParam<PowerCase> {};

TEST_P(MapMatrixPower, AgreesWithTheFibonacciWalk) {
    const PowerCase& c = GetParam();
    const TMapMatrix expected = FibonacciPower(c.Modulus, c.Count);
    const TMapMatrix actual = ToralMatrixPower(c.Modulus, c.Count);
    EXPECT_EQ(actual.A, expected.A);
    EXPECT_EQ(actual.B, expected.B);
    EXPECT_EQ(actual.C, expected.C);
    EXPECT_EQ(actual.D, expected.D);
}

INSTANTIATE_TEST_SUITE_P(
    Powers, MapMatrixPower,
    testing::Values(PowerCase{"ModulusOneCountZero", 1, 0}, PowerCase{"ModulusOneCountFive", 1, 5},
                    PowerCase{"ModulusFiveCountZero", 5, 0}, PowerCase{"ModulusFiveCountOne", 5, 1},
                    PowerCase{"ModulusFiveCountSeven", 5, 7},
                    PowerCase{"Modulus1024Count192", 1024, 192},
                    PowerCase{"Modulus333Count1000003", 333, 1000003},
                    PowerCase{"LargestModulusCount1", 4294967295u, 1},
                    PowerCase{"LargestModulusCount1000001", 4294967295u, 1000001},
                    PowerCase{"TwoTo31Count999999", 2147483648u, 999999},
                    PowerCase{"LargestSignedCount777777", 2147483647u, 777777}),
    [](const testing::TestParamInfo<PowerCase>& info) { return info.param.Name; });

TEST(MapMatrixPowerTest, HugeCountsFollowThePeriod) {
    // Modulo 5 the matrix returns to the identity after 10 steps; modulo 256 after 192.
    const std::uint64_t maxCount = UINT64_MAX;
    // UINT64_MAX ends in 5, so the reduced count is 5.
    const TMapMatrix huge5 = ToralMatrixPower(5, maxCount);
    const TMapMatrix reduced5 = ToralMatrixPower(5, maxCount % 10);
    EXPECT_EQ(huge5.A, reduced5.A);
    EXPECT_EQ(huge5.B, reduced5.B);
    EXPECT_EQ(huge5.C, reduced5.C);
    EXPECT_EQ(huge5.D, reduced5.D);

    // 2147483647 is 11184810 periods of 192 and 127 steps more, so the second power has the count
    // 127.
    const std::uint64_t count = 2147483647;
    const TMapMatrix huge256 = ToralMatrixPower(256, count);
    const TMapMatrix reduced256 = ToralMatrixPower(256, count % 192);
    EXPECT_EQ(huge256.A, reduced256.A);
    EXPECT_EQ(huge256.B, reduced256.B);
    EXPECT_EQ(huge256.C, reduced256.C);
    EXPECT_EQ(huge256.D, reduced256.D);
}

TEST(MapMatrixPowerTest, DeterminantStaysOneForLargeModuliAndCounts) {
    // Exactness check where the entries are near 2^32: A*D - B*C must be 1 modulo n.
    for (const std::uint32_t n : {4294967295u, 4294967291u, 3000000019u}) {
        const TMapMatrix m = ToralMatrixPower(n, 0xFEDCBA9876543210ull);
        const Wide ad = static_cast<Wide>(m.A) * m.D % n;
        const Wide bc = static_cast<Wide>(m.B) * m.C % n;
        // Both products are already reduced below n. Adding n first keeps the unsigned subtraction
        // from wrapping when ad is the smaller: ad = 0 and bc = n - 1 give 1.
        EXPECT_EQ((ad + n - bc) % n, 1u) << "n = " << n;
        EXPECT_LT(m.A, n);
        EXPECT_LT(m.D, n);
    }
}

TEST(MapMatrixPowerTest, ModulusZeroIsRefused) {
    EXPECT_THROW(ToralMatrixPower(0, 3), std::invalid_argument);
}

}  // namespace
