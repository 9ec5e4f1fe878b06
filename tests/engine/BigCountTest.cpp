#include "engine/permutation/BigCount.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/engine/ShearReference.h"

using namespace engine;

namespace {

TEST(BigCount, PrintsSmallNumbersAsTheyAre) {
    EXPECT_EQ(BigCount().ToDecimal(), "0");
    EXPECT_EQ(BigCount(7).ToDecimal(), "7");
    EXPECT_EQ(BigCount(1000000000).ToDecimal(), "1000000000");
    EXPECT_EQ(BigCount(~std::uint64_t{0}).ToDecimal(), "18446744073709551615");
}

// Products of primes past 2^64 against the same products worked out digit by digit (and the end
// result by Python), with the zeros inside nine-digit groups that a careless print would drop.
TEST(BigCount, MultipliesPastSixtyFourBitsExactly) {
    BigCount count(1);
    std::string digits = "1";
    for (const std::uint32_t factor : {2u, 2u, 5u, 5u, 268435399u, 1000003u, 4294967291u, 2u, 3u,
                                       1000000007u, 5u, 5u, 5u, 5u, 5u, 5u, 5u, 5u, 5u}) {
        count.MultiplyBy(factor);
        digits = shear_reference::TimesDecimal(digits, factor);
        ASSERT_EQ(count.ToDecimal(), digits);
    }
    EXPECT_EQ(count.ToDecimal(), "1351083662444276348565812396737838671875000");
    BigCount power(1);
    for (int i = 0; i < 30; ++i) {
        power.MultiplyBy(10);
    }
    EXPECT_EQ(power.ToDecimal(), "1" + std::string(30, '0'));
}

TEST(BigCount, FitsInSixtyFourBitsUpTo2To64Less1) {
    BigCount largest(~std::uint64_t{0});
    EXPECT_EQ(largest.ToUint64(), ~std::uint64_t{0});
    BigCount past(std::uint64_t{1} << 63);
    past.MultiplyBy(2);
    EXPECT_EQ(past.ToUint64(), std::nullopt);
    EXPECT_EQ(past.ToDecimal(), "18446744073709551616");
    EXPECT_EQ(BigCount().ToUint64(), 0u);
    BigCount zeroed(12345);
    zeroed.MultiplyBy(0);
    EXPECT_EQ(zeroed, BigCount());
}

}  // namespace
