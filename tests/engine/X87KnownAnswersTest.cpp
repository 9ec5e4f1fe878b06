// Answers the x87 unit gives, taken from it once, for the step of the map, the index of a position
// and the quad conversions on encodings of every kind: on x86-64 they check the unit's own path,
// elsewhere the integer emulation that stands in for it (X87OracleTest compares the two at large).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/extended/Extended.h"
#include "engine/extended/ExtendedQuad.h"
#include "engine/extended/X87Arithmetic.h"
#include "engine/grid/ToralStep.h"
#include "tests/engine/RawExtended.h"

using namespace engine;

namespace {

using raw_extended::Hex;
using raw_extended::SameBits;

// "SSSS:MMMMMMMMMMMMMMMM": sign and exponent, then the mantissa, in hexadecimal, as Hex writes it.
Extended Value(const char* encoding) {
    // strtoul stops at the colon and leaves the pointer on it, so the mantissa is read from one
    // character further on. "BFFE:8000000000000000" gives 0xBFFE, that is the sign bit and
    // exponent field 0x3FFE, and mantissa 2^63, which together are -0.5. The text is not checked:
    // an encoding without a colon would be read past its end.
    char* mantissa = nullptr;
    const auto signAndExponent = static_cast<std::uint16_t>(std::strtoul(encoding, &mantissa, 16));
    return raw_extended::Raw(std::strtoull(mantissa + 1, nullptr, 16), signAndExponent);
}

// The inputs and answers are kept as text because many of them have no decimal literal: NaN
// payloads, unnormals and pseudo-infinities can be told apart only by their bits.
struct StepCase {
    std::string Name;
    const char* X;
    const char* Y;
    std::int32_t W, H;
    const char* NextX;
    const char* NextY;
};

// Besides ordinary sums, the cases pin down which NaN comes out: a signalling one is quieted
// (FFFF:8000000000100000 becomes FFFF:C000000000100000), of two the larger mantissa wins (3000
// over 1000), and with equal mantissas the positive one does. An invalid operation, such as a size
// of 0, gives FFFF:C000000000000000.
class X87Step : public testing::TestWithParam<StepCase> {};

TEST_P(X87Step, GivesTheUnitsAnswer) {
    const StepCase& c = GetParam();
    // In WholeInside x is 3, y is 4 and both sizes are 5: the new x is 7 mod 5 = 2 and the new y
    // is (3 + 2 * 4) mod 5 = 1.
    const TExtendedPoint next = StepExtended(Value(c.X), Value(c.Y), c.W, c.H);
    // Bits are compared, not values: a NaN equals nothing, itself included, and -0 equals +0, so
    // == would fail right answers and pass wrong ones.
    EXPECT_TRUE(SameBits(next.X, Value(c.NextX))) << Hex(next.X);
    EXPECT_TRUE(SameBits(next.Y, Value(c.NextY))) << Hex(next.Y);
}

// DoubleRoundingTie: x + y rounds to 64 bits first, landing halfway between two doubles, and then
// to even; rounding the exact sum once would give one more.
const StepCase kStepCases[] = {
    {"WholeInside", "4000:C000000000000000", "4001:8000000000000000", 5, 5, "4000:8000000000000000",
     "3FFF:8000000000000000"},
    {"Fraction", "4000:A000000000000000", "3FFF:8000000000000000", 5, 5, "4000:E000000000000000",
     "4001:9000000000000000"},
    {"DoubleRoundingTie", "4033:8000000000000000", "3FFE:8008000000000000", 2147483647, 2147483647,
     "4014:8000000000000000", "4014:8000040000000000"},
    {"NegativeZeros", "8000:0000000000000000", "8000:0000000000000000", 5, 5,
     "8000:0000000000000000", "8000:0000000000000000"},
    {"NegativeZeroAndWhole", "8000:0000000000000000", "4000:8000000000000000", 5, 5,
     "4000:8000000000000000", "4001:8000000000000000"},
    {"Negative", "BFFF:8000000000000000", "4000:8000000000000000", 5, 3, "3FFF:8000000000000000",
     "0000:0000000000000000"},
    {"PastTheDoubleRange", "47CF:8000000000000000", "3FFF:8000000000000000", 5, 5,
     "FFFF:C000000000000000", "FFFF:C000000000000000"},
    {"Infinity", "7FFF:8000000000000000", "3FFF:8000000000000000", 5, 5, "FFFF:C000000000000000",
     "FFFF:C000000000000000"},
    {"OppositeInfinities", "7FFF:8000000000000000", "FFFF:8000000000000000", 5, 5,
     "FFFF:C000000000000000", "FFFF:C000000000000000"},
    {"QuietNaNKeepsItsPayload", "7FFF:C000000000002800", "3FFF:8000000000000000", 5, 5,
     "7FFF:C000000000002800", "7FFF:C000000000002800"},
    {"SignallingNaN", "FFFF:8000000000100000", "4000:C000000000000000", 5, 5,
     "FFFF:C000000000100000", "FFFF:C000000000100000"},
    {"TwoNaNs", "7FFF:C000000000001000", "FFFF:C000000000003000", 5, 5, "FFFF:C000000000003000",
     "FFFF:C000000000003000"},
    {"EqualNaNsOfBothSigns", "FFFF:C000000000001000", "7FFF:C000000000001000", 5, 5,
     "7FFF:C000000000001000", "7FFF:C000000000001000"},
    {"Unnormal", "4001:4000000000000000", "3FFF:8000000000000000", 5, 5, "FFFF:C000000000000000",
     "FFFF:C000000000000000"},
    {"PseudoInfinity", "7FFF:0000000000000000", "3FFF:8000000000000000", 5, 5,
     "FFFF:C000000000000000", "FFFF:C000000000000000"},
    {"PseudoNaN", "7FFF:4000000000000000", "3FFF:8000000000000000", 5, 5, "FFFF:C000000000000000",
     "FFFF:C000000000000000"},
    {"PseudoDenormal", "0000:8000000000000000", "3FFF:8000000000000000", 5, 5,
     "3FFF:8000000000000000", "4000:8000000000000000"},
    {"Denormal", "0000:0000000000000001", "8000:0000000000000000", 5, 5, "0000:0000000000000000",
     "0000:0000000000000000"},
    {"RoundsUpToTheSmallestDouble", "3BCC:8000000000000000", "3BCB:8000000000000001", 5, 5,
     "3BCD:8000000000000000", "3BCD:8000000000000000"},
    {"ZeroSize", "4000:C000000000000000", "4001:8000000000000000", 0, 0, "FFFF:C000000000000000",
     "FFFF:C000000000000000"},
    {"LargestSums", "401D:FFFFFFFC00000000", "401D:FFFFFFFC00000000", 2147483647, 2147483647,
     "401D:FFFFFFFA00000000", "401D:FFFFFFF800000000"},
};

// In DoubleRoundingTie x is 2^52 and y is 0.5 + 2^-13. The 64-bit sum drops the 2^-13, the double
// then drops the 0.5, and 2^52 mod (2^31 - 1) is 2^21. The expected new y is 2^21 + 1, so it
// cannot have been built from the x + y already rounded to a double.
INSTANTIATE_TEST_SUITE_P(Encodings, X87Step, testing::ValuesIn(kStepCases),
                         [](const testing::TestParamInfo<StepCase>& info) {
                             // GoogleTest wants these names unique within the suite and made of
                             // letters, digits and underscores, so a new case needs such a Name.
                             return info.param.Name;
                         });

struct IndexCase {
    std::string Name;
    const char* Position;
    // The return value expected of ToIndex. Where it is false, Index is a filler that the test
    // does not compare.
    bool Paintable;
    std::int32_t Index;
};

class X87Index : public testing::TestWithParam<IndexCase> {};

TEST_P(X87Index, JudgesThePositionAsTheUnitDoes) {
    const IndexCase& c = GetParam();
    // No case expects 12345, so a ToIndex that returned true without storing an index would fail.
    // What index holds after a false return is left open.
    std::int32_t index = 12345;
    EXPECT_EQ(x87::ToIndex(Value(c.Position), index), c.Paintable);
    if (c.Paintable) {
        EXPECT_EQ(index, c.Index);
    }
}

const IndexCase kIndexCases[] = {
    {"Zero", "0000:0000000000000000", true, 0},
    {"NegativeZero", "8000:0000000000000000", true, 0},
    {"MinusHalf", "BFFE:8000000000000000", true, 0},
    {"JustBelowTwoTo31", "401D:FFFFFFFFFFFFFFFF", true, 2147483647},
    {"TwoTo31", "401E:8000000000000000", false, 0},
    {"MinusTwoTo31", "C01E:8000000000000000", true, -2147483648},
    {"MinusTwoTo31AndAHalf", "C01E:8000000080000000", true, -2147483648},
    {"MinusTwoTo31MinusOne", "C01E:8000000100000000", false, 0},
    {"NegativeDenormal", "8000:0000000000000005", true, 0},
    {"PseudoDenormal", "0000:8000000000000000", true, 0},
    {"Unnormal", "4001:4000000000000000", false, 0},
    {"Infinity", "7FFF:8000000000000000", false, 0},
    {"QuietNaN", "7FFF:C000000000000000", false, 0},
};

// The cases fence in the accepted range from both sides. 2^31 - 2^-33 still truncates to
// 2147483647 while 2^31 is refused; -(2^31 + 0.5) truncates to -2147483648 while -(2^31 + 1) is
// refused. The limits therefore apply to the value after its fraction is cut off.
INSTANTIATE_TEST_SUITE_P(Encodings, X87Index, testing::ValuesIn(kIndexCases),
                         [](const testing::TestParamInfo<IndexCase>& info) {
                             return info.param.Name;
                         });

// "HHHHHHHHHHHHHHHH:LLLLLLLLLLLLLLLL": a binary128 value's high and low halves in hexadecimal.
TQuadBits Quad(const char* halves) {
    char* low = nullptr;
    // This must come before the return, since it is the call that sets low to the colon.
    const std::uint64_t high = std::strtoull(halves, &low, 16);
    // TQuadBits takes its low half first, the reverse of the order in the text.
    return {std::strtoull(low + 1, nullptr, 16), high};
}

// Both directions share this type: Packed is the input of ExtendedToQuad and the expected answer
// of QuadToExtended, and Quad the other way round.
struct QuadCase {
    std::string Name;
    const char* Packed;
    const char* Quad;
};

// Exact: both formats have the same exponents, and the x87 unit's own reading of the odd encodings.
class ExtendedToQuad : public testing::TestWithParam<QuadCase> {};

TEST_P(ExtendedToQuad, KeepsTheValue) {
    const TQuadBits expected = Quad(GetParam().Quad);
    const TQuadBits actual = QuadFromExtended(Value(GetParam().Packed));
    EXPECT_EQ(actual.High, expected.High);
    EXPECT_EQ(actual.Low, expected.Low);
}

// The 63 fraction bits move up by 49 places to fill the quad's 112, and the integer bit is
// dropped. The smallest denormal, mantissa 1, so becomes a low half of 2^49, 0002000000000000. A
// pseudo-denormal has its integer bit set under exponent field 0, and a quad can only say that
// with field 1.
const QuadCase kToQuadCases[] = {
    {"One", "3FFF:8000000000000000", "3FFF000000000000:0000000000000000"},
    {"OneThird", "3FFD:AAAAAAAAAAAAAAAB", "3FFD555555555555:5556000000000000"},
    {"SmallestDenormal", "0000:0000000000000001", "0000000000000000:0002000000000000"},
    {"PseudoDenormal", "0000:8000000000000000", "0001000000000000:0000000000000000"},
    {"Unnormal", "4001:4000000000000000", "FFFF800000000000:0000000000000000"},
    {"SignallingNaN", "7FFF:8000000000000001", "7FFF000000000000:0002000000000000"},
    {"NegativeInfinity", "FFFF:8000000000000000", "FFFF000000000000:0000000000000000"},
};

INSTANTIATE_TEST_SUITE_P(Encodings, ExtendedToQuad, testing::ValuesIn(kToQuadCases),
                         [](const testing::TestParamInfo<QuadCase>& info) {
                             return info.param.Name;
                         });

class QuadToExtended : public testing::TestWithParam<QuadCase> {};

TEST_P(QuadToExtended, RoundsToTheNearestPackedValue) {
    const Extended actual = ExtendedFromQuad(Quad(GetParam().Quad));
    EXPECT_TRUE(SameBits(actual, Value(GetParam().Packed))) << Hex(actual);
}

// The quad fraction's lowest 49 bits are rounded away; a tie goes to the even mantissa.
const QuadCase kFromQuadCases[] = {
    {"OneThird", "3FFD:AAAAAAAAAAAAAAAB", "3FFD555555555555:5555555555555555"},
    {"TieStaysEven", "3FFF:8000000000000000", "3FFF000000000000:0001000000000000"},
    {"TieRoundsUpToEven", "3FFF:8000000000000002", "3FFF000000000000:0003000000000000"},
    {"LargestQuadOverflows", "7FFF:8000000000000000", "7FFEFFFFFFFFFFFF:FFFFFFFFFFFFFFFF"},
    {"SmallestQuadVanishes", "0000:0000000000000000", "0000000000000000:0000000000000001"},
    {"RoundsIntoTheNormals", "0001:8000000000000000", "0000FFFFFFFFFFFF:FFFFFFFFFFFFFFFF"},
    {"SignallingNaNComesBackQuiet", "7FFF:C000000000000000", "7FFF000000000000:0000000000000001"},
    {"NegativeZero", "8000:0000000000000000", "8000000000000000:0000000000000000"},
};

// A low half of 2^48 is exactly half of the last kept bit: mantissa ...0 stays, while 2^49 + 2^48
// is a tie above an odd mantissa and goes up to ...2. A carry out of the fraction must raise the
// exponent field too, as in RoundsIntoTheNormals. The signalling NaN's only set bit is among those
// dropped, so without the quiet bit it would turn into infinity.
INSTANTIATE_TEST_SUITE_P(Values, QuadToExtended, testing::ValuesIn(kFromQuadCases),
                         [](const testing::TestParamInfo<QuadCase>& info) {
                             return info.param.Name;
                         });

}  // namespace
