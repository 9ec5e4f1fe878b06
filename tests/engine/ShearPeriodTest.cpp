#include "engine/permutation/ShearPeriod.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "engine/permutation/MapMatrix.h"
#include "engine/permutation/Period.h"
#include "engine/permutation/ShearMatrix.h"
#include "tests/engine/PrimeFactors.h"
#include "tests/engine/ShearReference.h"

using namespace engine;
using namespace engine::shear_reference;

namespace {

const ShearKey kKeys[] = {{1, 1}, {2, 3}, {5, 1}, {1, kLargestKey}, {kLargestKey, kLargestKey}};

TEST(ShearSquarePeriod, WithKeyOneOneIsTheCatMapsPeriodForEverySizeUpTo3000) {
    for (std::uint32_t n = 1; n <= 3000; ++n) {
        ASSERT_EQ(ShearSquarePeriod(n, {1, 1}), ToralPeriod(n)) << "n = " << n;
    }
}

TEST(ShearSquarePeriod, WithKeyOneOneIsTheCatMapsPeriodForLargeSizes) {
    for (const std::uint32_t n :
         {2147483647u, 2147483629u, 4294967291u, 4294967197u, 1162261467u, 1977326743u, 4293001441u,
          4294967295u, 4294967294u, 223092870u, 1u << 31, 1220703125u, 1000000000u}) {
        EXPECT_EQ(ShearSquarePeriod(n, {1, 1}), ToralPeriod(n)) << "n = " << n;
    }
}

// The order of ((1, A), (B, AB + 1)) modulo n found by multiplying by it until it is the
// identity, with its entries taken from where the literal step sends (1, 0) and (0, 1).
std::uint64_t WalkedSquarePeriod(std::uint32_t n, ShearKey key) {
    const ShearPlace first = ShearStep(n, n, key, {1 % n, 0});
    const ShearPlace second = ShearStep(n, n, key, {0, 1 % n});
    const std::uint64_t a = first.X, b = second.X, c = first.Y, d = second.Y;
    std::uint64_t ma = a, mb = b, mc = c, md = d;
    std::uint64_t steps = 1;
    while (!(ma == 1 % n && mb == 0 && mc == 0 && md == 1 % n)) {
        std::tie(ma, mb, mc, md) = std::make_tuple((a * ma + b * mc) % n, (a * mb + b * md) % n,
                                                   (c * ma + d * mc) % n, (c * mb + d * md) % n);
        ++steps;
    }
    return steps;
}

TEST(ShearSquarePeriod, MatchesTheWalkedOrderForEveryKeyAndSizeUpTo400) {
    for (const ShearKey key : kKeys) {
        for (std::uint32_t n = 1; n <= 400; ++n) {
            ASSERT_EQ(ShearSquarePeriod(n, key), WalkedSquarePeriod(n, key))
                << "n = " << n << ", key " << key.A << ", " << key.B;
        }
    }
}

bool BringsBack(std::uint32_t n, ShearKey key, std::uint64_t count) {
    return IsIdentityModulo(ShearMatrixPower(n, key, count), n);
}

// Beyond a walk: the period brings every pixel back and no count period / q (q a prime) does,
// which leaves no smaller count that could. Primes near 2^32, prime powers, many small factors.
TEST(ShearSquarePeriod, IsTheSmallestCountThatBringsLargeSquaresBack) {
    for (const ShearKey key : kKeys) {
        for (const std::uint32_t n : {4294967291u, 4294967279u, 2147483647u, 1162261467u,
                                      4293001441u, 4294967295u, 1u << 31, 223092870u}) {
            const std::uint64_t period = ShearSquarePeriod(n, key);
            ASSERT_TRUE(BringsBack(n, key, period)) << "n = " << n;
            for (const std::uint64_t q : PrimeFactors(period)) {
                EXPECT_FALSE(BringsBack(n, key, period / q))
                    << "n = " << n << ", key " << key.A << ", " << key.B << ", period / " << q;
            }
        }
    }
}

struct Shape {
    std::uint32_t Width;
    std::uint32_t Height;
};

class ShearPeriodOfShape : public testing::TestWithParam<std::tuple<Shape, ShearKey>> {};

// Squares included: their period from the matrix must agree with their cycles.
TEST_P(ShearPeriodOfShape, IsTheLeastCommonMultipleOfTheLiteralCycleLengths) {
    const auto [shape, key] = GetParam();
    EXPECT_EQ(ShearPeriod(shape.Width, shape.Height, key).ToDecimal(),
              LeastCommonMultipleDecimal(CycleLengthsLiterally(shape.Width, shape.Height, key)));
}

INSTANTIATE_TEST_SUITE_P(
    ShapesAndKeys, ShearPeriodOfShape,
    testing::Combine(testing::Values(Shape{1, 1}, Shape{1, 7}, Shape{7, 1}, Shape{2, 3},
                                     Shape{13, 7}, Shape{7, 13}, Shape{101, 103}, Shape{64, 27},
                                     Shape{300, 7}, Shape{7, 300}, Shape{48, 16}, Shape{16, 48},
                                     Shape{60, 60}, Shape{243, 243}, Shape{200, 199}, Shape{21, 43},
                                     Shape{43, 21}, Shape{28, 57}, Shape{34, 69}),
                     testing::ValuesIn(kKeys)),
    [](const auto& info) {
        const Shape shape = std::get<0>(info.param);
        const ShearKey key = std::get<1>(info.param);
        const auto part = [](std::uint64_t v) {
            return v == kLargestKey ? std::string("Max") : std::to_string(v);
        };
        return "W" + std::to_string(shape.Width) + "H" + std::to_string(shape.Height) + "Key" +
               part(key.A) + "x" + part(key.B);
    });

// A small rectangle whose period needs 103 bits: printed whole, and not passed off as 64 bits.
// The value is Python's least common multiple of the cycle lengths.
TEST(ShearPeriod, PrintsPeriodsPastSixtyFourBitsInFull) {
    const BigCount period = ShearPeriod(28, 57, {1, kLargestKey});
    EXPECT_EQ(period.ToDecimal(), "6843957234036750360624163547475");
    EXPECT_EQ(period.ToUint64(), std::nullopt);
    EXPECT_EQ(ShearPeriod(21, 43, {5, 1}).ToDecimal(), "9672221690837872606440");
}

TEST(ShearPeriod, RefusesEmptyPicturesKeysOutOfRangeAndRectanglesPastTheLimit) {
    EXPECT_THROW(ShearPeriod(0, 0, {1, 1}), std::invalid_argument);
    EXPECT_THROW(ShearPeriod(0, 3, {1, 1}), std::invalid_argument);
    EXPECT_THROW(ShearPeriod(3, 3, {0, 1}), std::invalid_argument);
    EXPECT_THROW(ShearPeriod(3, 4, {1, kLargestKey + 1}), std::invalid_argument);
    EXPECT_THROW(ShearPeriod(1u << 15, (1u << 13) + 1, {1, 1}), std::invalid_argument);
    EXPECT_THROW(ShearSquarePeriod(0, {1, 1}), std::invalid_argument);
    EXPECT_THROW(ShearPeriod(1, 5, {0, 1}), std::invalid_argument);
    EXPECT_THROW(ShearPeriod(5, 1, {1, 0}), std::invalid_argument);
    // A row or column of any length stays as it is; squares are settled by their factorisation,
    // however large.
    EXPECT_EQ(ShearPeriod(1u << 28, 1, {3, 5}).ToDecimal(), "1");
    EXPECT_EQ(ShearPeriod(1, 1u << 28, {3, 5}).ToDecimal(), "1");
    EXPECT_EQ(ShearPeriod(1u << 31, 1u << 31, {1, 1}).ToDecimal(), "1610612736");
}

}  // namespace
