/*
 * Checks two ways of getting the upper 64 bits of a 128-bit product, first against fixed results,
 * then against each other.
 */
#include "engine/extended/WideMultiply.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

using namespace engine;

namespace {

struct Product {
    std::uint64_t A, B, High;
};

// The products the map's remainders take: the largest factors, carries out of the middle words.
TEST(WideMultiplyTest, BothWaysGiveTheHighWordOfKnownProducts) {
    // Squaring 0x8000000000000001 gives 2^126 + 2^64 + 1: the two middle products add up to the
    // 2^64, a carry that must reach the high word.
    const Product products[] = {
        {0, UINT64_MAX, 0},
        {UINT64_MAX, UINT64_MAX, UINT64_MAX - 1},
        {std::uint64_t{1} << 32, std::uint64_t{1} << 32, 1},
        {0xFFFFFFFF, 0xFFFFFFFF00000001, 0xFFFFFFFE},
        {0x8000000000000001, 0x8000000000000001, 0x4000000000000001},
        {UINT64_MAX / 2147483647, 4611686014132420609, 2147483646},
    };
    for (const Product& p : products) {
        EXPECT_EQ(HighProduct(p.A, p.B), p.High) << p.A << " * " << p.B;
        EXPECT_EQ(HighProductInHalves(p.A, p.B), p.High) << p.A << " * " << p.B;
    }
}

TEST(WideMultiplyTest, HalvesAgreeWithTheMachinesProduct) {
    // The fixed seed repeats the same factors in every run.
    std::mt19937_64 random(5);
    for (int i = 0; i < 200000; ++i) {
        // Shifting by 0 to 63 bits mixes short and long factors.
        const std::uint64_t a = random() >> (random() % 64);
        const std::uint64_t b = random() >> (random() % 64);
        ASSERT_EQ(HighProductInHalves(a, b), HighProduct(a, b)) << a << " * " << b;
    }
}

}  // namespace
