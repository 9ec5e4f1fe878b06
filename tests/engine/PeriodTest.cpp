#include "engine/permutation/Period.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/permutation/MapMatrix.h"
#include "tests/engine/PrimeFactors.h"

using namespace engine;

namespace {

struct Matrix {
    std::uint64_t a, b, c, d;
};

// One more step of the map, multiplied out by hand so the check shares nothing with the code it
// checks.
Matrix TimesMap(const Matrix& m, std::uint64_t n) {
    return {(m.a + m.c) % n, (m.b + m.d) % n, (m.a + 2 * m.c) % n, (m.b + 2 * m.d) % n};
}

std::uint64_t BruteForcePeriod(std::uint64_t n) {
    const Matrix identity{1 % n, 0, 0, 1 % n};
    Matrix m = TimesMap(identity, n);
    std::uint64_t steps = 1;
    while (m.a != identity.a || m.b != identity.b || m.c != identity.c || m.d != identity.d) {
        m = TimesMap(m, n);
        ++steps;
    }
    return steps;
}

bool BringsBack(std::uint32_t n, std::uint64_t count) {
    const TMapMatrix m = ToralMatrixPower(n, count);
    return m.A == 1 % n && m.B == 0 && m.C == 0 && m.D == 1 % n;
}

TEST(ToralPeriod, MatchesBruteForceForEverySizeUpTo3000) {
    for (std::uint32_t n = 1; n <= 3000; ++n) {
        ASSERT_EQ(ToralPeriod(n), BruteForcePeriod(n)) << "n = " << n;
    }
}

struct KnownPeriod {
    std::uint32_t N;
    std::uint64_t Period;
};

void PrintTo(const KnownPeriod& known, std::ostream* out) {
    *out << "n " << known.N << ", period " << known.Period;
}

class ToralPeriodKnown : public testing::TestWithParam<KnownPeriod> {};

TEST_P(ToralPeriodKnown, GivesThePublishedValue) {
    EXPECT_EQ(ToralPeriod(GetParam().N), GetParam().Period);
}

// Beyond the small table: the period of 2^k (k >= 2) is 3 * 2^(k-2), of 5^k is 2 * 5^k and of
// 10^k (k >= 3) is 75 * 10^(k-2), all from the Fibonacci sequence's Pisano periods halved.
INSTANTIATE_TEST_SUITE_P(Sizes, ToralPeriodKnown,
                         testing::Values(KnownPeriod{1, 1}, KnownPeriod{2, 3}, KnownPeriod{3, 4},
                                         KnownPeriod{4, 3}, KnownPeriod{5, 10}, KnownPeriod{8, 6},
                                         KnownPeriod{10, 30}, KnownPeriod{101, 25},
                                         KnownPeriod{128, 96}, KnownPeriod{256, 192},
                                         KnownPeriod{1u << 31, 3ull << 29},
                                         KnownPeriod{1220703125, 2441406250ull},
                                         KnownPeriod{1000000000, 750000000}),
                         [](const testing::TestParamInfo<KnownPeriod>& info) {
                             std::string name = "N";
                             return name.append(std::to_string(info.param.N));
                         });

class ToralPeriodLarge : public testing::TestWithParam<std::uint32_t> {};

// The defining property of the smallest period: it brings the picture back, and no proper divisor
// of it does (checking the divisors period / q for every prime q covers them all).
TEST_P(ToralPeriodLarge, IsTheSmallestCountThatBringsThePictureBack) {
    const std::uint32_t n = GetParam();
    const std::uint64_t period = ToralPeriod(n);
    ASSERT_TRUE(BringsBack(n, period));
    for (std::uint64_t q : PrimeFactors(period)) {
        EXPECT_FALSE(BringsBack(n, period / q)) << "period / " << q;
    }
}

// Primes of every residue class modulo 5 near 2^31 and 2^32, large prime powers (where the order
// gains powers of the prime) and the largest sizes the type holds.
INSTANTIATE_TEST_SUITE_P(Sizes, ToralPeriodLarge,
                         testing::Values(2147483647u, 2147483629u, 2147483563u, 4294967291u,
                                         4294967279u, 4294967197u, 1162261467u, 1977326743u,
                                         4293001441u, 4294967295u, 4294967294u, 223092870u));

TEST(ToralPeriod, RefusesSizeZero) {
    EXPECT_THROW(ToralPeriod(0), std::invalid_argument);
}

}  // namespace
