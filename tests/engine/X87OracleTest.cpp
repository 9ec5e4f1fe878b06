// On a processor with the x87 unit, the integer emulation of its arithmetic (X87Arithmetic.h) and
// the quad conversions (ExtendedQuad.h) give bit for bit what the unit and the compiler's own
// conversions give, for every kind of encoding and for many random ones. Processors without the
// unit skip these; X87KnownAnswersTest holds answers taken from it for them.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/extended/Extended.h"
#include "engine/extended/ExtendedQuad.h"
#include "engine/extended/X87Arithmetic.h"
#include "engine/grid/ToralStep.h"
#include "tests/engine/RawExtended.h"

using namespace engine;

namespace {

using namespace raw_extended;

class X87Oracle : public testing::Test {
  protected:
    void SetUp() override {
        if (!TORVELLE_LONG_DOUBLE_IS_X87) {
            GTEST_SKIP() << "long double is not the x87 format here: no unit to compare with";
        }
    }
};

// Encodings with a random mantissa (the integer bit set, now and then clear) and a random sign,
// their exponents near one of the places where rounding, underflow or overflow changes.
class RandomEncodings {
  public:
    explicit RandomEncodings(std::uint64_t seed) : random_(seed) {}

    Extended Near(int exponent, int spread) {
        const int offset = static_cast<int>(random_() % (2 * spread + 1)) - spread;
        const int field = std::clamp(exponent + offset, 0, 0x7FFF);
        std::uint64_t mantissa = random_() >> (random_() % 4 == 0 ? random_() % 64 : 0);
        if (random_() % 64 != 0) {
            mantissa |= kTop;
        }
        const auto sign = static_cast<std::uint16_t>(random_() % 2 == 0 ? 0 : kNegative);
        return Raw(mantissa, static_cast<std::uint16_t>(sign | field));
    }

    Extended Any() {
        static const int kPlaces[] = {
            0,      1,     kBias, kBias + 31, kBias + 52, kBias - 1022, kBias - 1074, kBias + 1023,
            0x7FFE, 0x7FFF};
        return Near(kPlaces[random_() % std::size(kPlaces)], 70);
    }

    std::uint64_t Word() { return random_(); }

  private:
    std::mt19937_64 random_;
};

void ExpectSameSum(const Extended& a, const Extended& b) {
    const Extended unit(static_cast<long double>(a) + static_cast<long double>(b));
    const Extended emulated = x87::Add(a, b);
    ASSERT_TRUE(SameBits(unit, emulated))
        << Hex(a) << " + " << Hex(b) << ": unit " << Hex(unit) << ", emulation " << Hex(emulated);
}

TEST_F(X87Oracle, AddGivesTheUnitsSum) {
    const std::vector<Extended> values = Encodings();
    for (const Extended& a : values) {
        for (const Extended& b : values) {
            ExpectSameSum(a, b);
        }
    }
    RandomEncodings random(11);
    for (int i = 0; i < 300000; ++i) {
        const Extended a = random.Any();
        const int field = a.Bits().SignAndExponent & 0x7FFF;
        ExpectSameSum(a, random.Near(field, 70));
    }
}

void ExpectSameDouble(const Extended& value) {
    const auto unit = std::bit_cast<std::uint64_t>(static_cast<double>(value));
    ASSERT_EQ(x87::ToDouble(value), unit) << Hex(value);
}

TEST_F(X87Oracle, ToDoubleGivesWhatTheUnitStores) {
    for (const Extended& value : Encodings()) {
        ExpectSameDouble(value);
    }
    RandomEncodings random(12);
    for (int i = 0; i < 300000; ++i) {
        ExpectSameDouble(random.Any());
    }
}

void ExpectSameLoad(std::uint64_t bits) {
    const Extended unit(static_cast<long double>(std::bit_cast<double>(bits)));
    const Extended emulated = x87::FromDouble(bits);
    ASSERT_TRUE(SameBits(unit, emulated)) << std::hex << bits << ": unit " << Hex(unit);
}

TEST_F(X87Oracle, FromDoubleGivesWhatTheUnitLoads) {
    for (const std::uint64_t bits :
         {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{0x000FFFFFFFFFFFFF},
          std::uint64_t{0x0010000000000000}, std::uint64_t{0x7FEFFFFFFFFFFFFF},
          std::uint64_t{0x7FF0000000000000}, std::uint64_t{0x7FF0000000000001},
          std::uint64_t{0x7FF8000000000000}, std::uint64_t{0xFFF8000000000000},
          std::uint64_t{0x8000000000000000}, std::uint64_t{0x3FF0000000000000}}) {
        ExpectSameLoad(bits);
    }
    RandomEncodings random(13);
    for (int i = 0; i < 300000; ++i) {
        const std::uint64_t word = random.Word();
        ExpectSameLoad(i % 3 == 0 ? word & 0x800FFFFFFFFFFFFF : word);
    }
}

void ExpectSameIndex(const Extended& value) {
    const long double unit = value;
    const bool inRange = unit > -2147483649.0L && unit < 2147483648.0L;
    std::int32_t index = 0;
    ASSERT_EQ(x87::ToIndex(value, index), inRange) << Hex(value);
    if (inRange) {
        ASSERT_EQ(index, static_cast<std::int32_t>(unit)) << Hex(value);
    }
}

TEST_F(X87Oracle, ToIndexAgreesWithTheUnitsComparisonAndTruncation) {
    for (const Extended& value : Encodings()) {
        ExpectSameIndex(value);
    }
    RandomEncodings random(14);
    for (int i = 0; i < 300000; ++i) {
        ExpectSameIndex(i % 2 == 0 ? random.Near(kBias + 31, 3) : random.Any());
    }
}

void ExpectSameStep(const Extended& x, const Extended& y, std::int32_t W, std::int32_t H) {
    const TExtendedPoint unit = StepExtended(x, y, W, H);
    const TExtendedPoint emulated = x87::Step(x, y, W, H);
    ASSERT_TRUE(SameBits(unit.X, emulated.X) && SameBits(unit.Y, emulated.Y))
        << "(" << Hex(x) << ", " << Hex(y) << ") on " << W << " x " << H << ": unit ("
        << Hex(unit.X) << ", " << Hex(unit.Y) << "), emulation (" << Hex(emulated.X) << ", "
        << Hex(emulated.Y) << ")";
}

TEST_F(X87Oracle, StepGivesTheUnitsStep) {
    const std::vector<Extended> values = Encodings();
    const std::int32_t sizes[][2] = {{5, 5}, {16, 9}, {1, 2147483647}, {0, -7}};
    for (const auto& [W, H] : sizes) {
        for (const Extended& x : values) {
            for (const Extended& y : values) {
                ExpectSameStep(x, y, W, H);
            }
        }
    }
    RandomEncodings random(15);
    for (int i = 0; i < 100000; ++i) {
        const auto W = static_cast<std::int32_t>(random.Word() % 5000 + 1);
        const Extended x = random.Near(kBias + static_cast<int>(random.Word() % 64), 8);
        ExpectSameStep(x, random.Near(x.Bits().SignAndExponent & 0x7FFF, 66), W, W);
    }
    // Whole numbers, where integers stand in for the unit below 2^51, and around that bound.
    for (int i = 0; i < 100000; ++i) {
        const auto W = static_cast<std::int32_t>(random.Word() >> 33);
        const auto H = static_cast<std::int32_t>(random.Word() % 7 + 1);
        const std::uint64_t bound = std::uint64_t{1} << (51 + i % 3);
        const std::uint64_t x = random.Word() % bound;
        const std::uint64_t y = i % 5 == 0 ? bound - 1 - random.Word() % 4 : random.Word() % bound;
        ExpectSameStep(Extended::FromWhole(x), Extended::FromWhole(y), W, H);
    }
}

#if TORVELLE_LONG_DOUBLE_IS_X87 && defined(__SIZEOF_FLOAT128__)

__extension__ typedef __float128 Quad;

TQuadBits CompilersQuad(const Extended& value) {
    return std::bit_cast<TQuadBits>(static_cast<Quad>(static_cast<long double>(value)));
}

Extended CompilersExtended(TQuadBits quad) {
    return Extended(static_cast<long double>(std::bit_cast<Quad>(quad)));
}

// Where the compiler's conversion is not what a long double read from a record holds on x86-64:
// it reads an integer bit that disagrees with the exponent as a plain fraction bit, where the unit
// refuses the encoding or, for a pseudo-denormal, weighs the bit; and it quiets a signalling NaN,
// which a record read on x86-64 keeps. X87KnownAnswersTest covers those.
bool ConvertedOtherwiseByTheCompiler(const Extended& value) {
    const Extended::TBits bits = value.Bits();
    const int field = bits.SignAndExponent & 0x7FFF;
    const bool signalling =
        field == 0x7FFF && (bits.Mantissa << 1) != 0 && (bits.Mantissa & kQuiet) == 0;
    return (field != 0) != ((bits.Mantissa & kTop) != 0) || signalling;
}

TEST(QuadOracle, ExtendedToQuadIsTheCompilersConversion) {
    std::vector<Extended> values = Encodings();
    RandomEncodings random(16);
    for (int i = 0; i < 200000; ++i) {
        values.push_back(random.Any());
    }
    for (const Extended& value : values) {
        if (ConvertedOtherwiseByTheCompiler(value)) {
            continue;
        }
        const TQuadBits expected = CompilersQuad(value);
        const TQuadBits actual = QuadFromExtended(value);
        ASSERT_TRUE(actual.Low == expected.Low && actual.High == expected.High) << Hex(value);
    }
}

TEST(QuadOracle, QuadToExtendedIsTheCompilersConversion) {
    RandomEncodings random(17);
    for (int i = 0; i < 300000; ++i) {
        static const std::uint64_t kFields[] = {0, 1, 2, 0x3FFF, 0x7FFE, 0x7FFF};
        const std::uint64_t field = (kFields[i % 6] + random.Word() % 3) & 0x7FFF;
        std::uint64_t low = random.Word();
        if (i % 5 == 0) {
            // The dropped 49 bits exactly half, or nothing at all.
            low = (low & ~((std::uint64_t{1} << 49) - 1)) | (i % 10 == 0 ? 0 : 1ull << 48);
        }
        const std::uint64_t high = (random.Word() & 0x8000FFFFFFFFFFFF) | (field << 48);
        const TQuadBits quad{low, high};
        const Extended expected = CompilersExtended(quad);
        const Extended actual = ExtendedFromQuad(quad);
        ASSERT_TRUE(SameBits(actual, expected)) << std::hex << high << " " << low << ": compiler "
                                                << Hex(expected) << ", ours " << Hex(actual);
    }
}

#endif

}  // namespace
