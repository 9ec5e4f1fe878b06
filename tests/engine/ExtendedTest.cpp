#include "engine/extended/Extended.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

using namespace engine;

namespace {

bool SameBits(const Extended& a, const Extended& b) {
    return std::memcmp(a.Bytes, b.Bytes, sizeof a.Bytes) == 0;
}

// The x87 format's own limits. On x86-64 long double is that format and has them too; where it is
// wider (IEEE quad on 64-bit ARM) they are values it holds exactly.
const long double kLargest = std::ldexp(static_cast<long double>(UINT64_MAX), 16384 - 64);
const long double kSmallestDenormal = std::ldexp(1.0L, -16445);
const long double kNearestToOneThird =
    std::ldexp(static_cast<long double>(0xAAAAAAAAAAAAAAABu), -65);

// The bytes that make up a long double's value: ten for the x87 format, whose long double is
// padded to sixteen; all of them for the others.
constexpr std::size_t kValueBytes =
    std::numeric_limits<long double>::digits == 64 ? 10 : sizeof(long double);

struct RoundTripCase {
    std::string Name;
    long double Value;
};

class ExtendedRoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(ExtendedRoundTrip, KeepsEveryBitOfTheLongDouble) {
    const long double original = GetParam().Value;
    const long double back = Extended(original);
    // Compare the bytes: NaN never equals itself and -0 equals +0.
    EXPECT_EQ(std::memcmp(&back, &original, kValueBytes), 0);
    EXPECT_EQ(std::signbit(back), std::signbit(original));
}

INSTANTIATE_TEST_SUITE_P(
    Values, ExtendedRoundTrip,
    testing::Values(RoundTripCase{"Zero", 0.0L}, RoundTripCase{"NegativeZero", -0.0L},
                    RoundTripCase{"One", 1.0L}, RoundTripCase{"Half", 0.5L},
                    RoundTripCase{"NegativeFraction", -3.25L},
                    RoundTripCase{"NeedsAll64MantissaBits", 18446744073709551615.0L},
                    RoundTripCase{"OneThird", kNearestToOneThird},
                    RoundTripCase{"Largest", kLargest},
                    RoundTripCase{"SmallestDenormal", kSmallestDenormal},
                    RoundTripCase{"Infinity", std::numeric_limits<long double>::infinity()},
                    RoundTripCase{"NaN", std::numeric_limits<long double>::quiet_NaN()}),
    [](const testing::TestParamInfo<RoundTripCase>& info) { return info.param.Name; });

TEST(ExtendedTest, DefaultIsPositiveZero) {
    const Extended value;
    EXPECT_TRUE(SameBits(value, Extended(0.0L)));
}

// The integer encoder must produce exactly what the FPU produces, and the integer decoder must
// read back exactly what the FPU wrote.
void ExpectBothWaysAgree(std::uint64_t value) {
    const Extended viaFpu(static_cast<long double>(value));
    const Extended viaIntegers = Extended::FromWhole(value);
    ASSERT_TRUE(SameBits(viaFpu, viaIntegers)) << value;
    EXPECT_EQ(static_cast<long double>(viaIntegers), static_cast<long double>(value)) << value;
    if (value < (std::uint64_t{1} << 63)) {
        std::uint64_t decoded = 0;
        ASSERT_TRUE(viaFpu.ToWholeBelow(std::uint64_t{1} << 63, decoded)) << value;
        EXPECT_EQ(decoded, value);
    }
}

TEST(ExtendedTest, IntegerAndFpuEncodingsAgreeOnWholeNumbers) {
    for (std::uint64_t value = 0; value < 70000; ++value) {
        ExpectBothWaysAgree(value);
    }
    for (const std::uint64_t value :
         {std::uint64_t{2147483647}, std::uint64_t{2147483648}, std::uint64_t{4294967295},
          std::uint64_t{1} << 52, (std::uint64_t{1} << 53) + 1, (std::uint64_t{1} << 63) - 1,
          std::uint64_t{1} << 63, UINT64_MAX}) {
        ExpectBothWaysAgree(value);
    }
    std::mt19937_64 random(20261215);
    for (int i = 0; i < 100000; ++i) {
        ExpectBothWaysAgree(random() >> (random() % 64));
    }
}

struct RejectCase {
    std::string Name;
    long double Value;
    std::uint64_t Limit;
};

class ExtendedWholeBelow : public testing::TestWithParam<RejectCase> {};

TEST_P(ExtendedWholeBelow, RefusesWhatIsNotAWholeNumberBelowTheLimit) {
    std::uint64_t decoded = 12345;
    EXPECT_FALSE(Extended(GetParam().Value).ToWholeBelow(GetParam().Limit, decoded));
    EXPECT_EQ(decoded, 12345u) << "a refused value must leave the output alone";
}

INSTANTIATE_TEST_SUITE_P(
    Refused, ExtendedWholeBelow,
    testing::Values(RejectCase{"Half", 0.5L, 10}, RejectCase{"TwoAndAHalf", 2.5L, 10},
                    RejectCase{"JustAboveOne", 1.0L + 1.0L / 1024, 10},
                    RejectCase{"MinusOne", -1.0L, 10}, RejectCase{"NegativeZero", -0.0L, 10},
                    RejectCase{"AtTheLimit", 10.0L, 10}, RejectCase{"AboveTheLimit", 11.0L, 10},
                    RejectCase{"ZeroWithLimitZero", 0.0L, 0},
                    RejectCase{"TwoTo63", 9223372036854775808.0L, UINT64_MAX},
                    RejectCase{"Infinity", std::numeric_limits<long double>::infinity(), 10},
                    RejectCase{"NaN", std::numeric_limits<long double>::quiet_NaN(), 10},
                    RejectCase{"Denormal", kSmallestDenormal, 10}),
    [](const testing::TestParamInfo<RejectCase>& info) { return info.param.Name; });

struct RoundingCase {
    std::string Name;
    long double Value;
    std::uint64_t Mantissa;
    std::uint16_t SignAndExponent;
};

class ExtendedFromWiderLongDouble : public testing::TestWithParam<RoundingCase> {};

// Where long double is wider than the format, a value it cannot hold becomes the nearest one, as
// the x87 unit rounds what it stores.
TEST_P(ExtendedFromWiderLongDouble, RoundsToTheNearestValueTheFormatHolds) {
    if (std::numeric_limits<long double>::digits <= 64) {
        GTEST_SKIP() << "long double holds nothing the format cannot";
    }
    const Extended::TBits bits = Extended(GetParam().Value).Bits();
    EXPECT_EQ(bits.Mantissa, GetParam().Mantissa);
    EXPECT_EQ(bits.SignAndExponent, GetParam().SignAndExponent);
}

INSTANTIATE_TEST_SUITE_P(
    Values, ExtendedFromWiderLongDouble,
    testing::Values(RoundingCase{"OneThird", 1.0L / 3.0L, 0xAAAAAAAAAAAAAAAB, 0x3FFD},
                    RoundingCase{"TieStaysEven", 1.0L + std::ldexp(1.0L, -64), 0x8000000000000000,
                                 0x3FFF},
                    RoundingCase{"TieRoundsUpToEven", -(1.0L + 3 * std::ldexp(1.0L, -64)),
                                 0x8000000000000002, 0xBFFF},
                    RoundingCase{"LargestOverflows", std::numeric_limits<long double>::max(),
                                 0x8000000000000000, 0x7FFF},
                    RoundingCase{"SmallestVanishes",
                                 -std::numeric_limits<long double>::denorm_min(), 0, 0x8000}),
    [](const testing::TestParamInfo<RoundingCase>& info) { return info.param.Name; });

TEST(ExtendedTest, RefusesNonCanonicalEncodingOfAWholeNumber) {
    // 4 with the integer bit cleared (an "unnormal"): the FPU refuses to treat it as 4.
    Extended unnormal = Extended::FromWhole(4);
    unnormal.Bytes[7] = 0x00;
    std::uint64_t decoded = 0;
    EXPECT_FALSE(unnormal.ToWholeBelow(10, decoded));
}

}  // namespace
