/*
 * Checks the conversions between text and integers through tables of cases, each run as a separate
 * named test. A case for StrToInt holds either the number wanted or an empty optional, and the
 * test body uses that to choose between comparing the result and demanding an EConvertError with
 * the exact message. IntToStr is checked against literal text, and a last test feeds its output
 * back into StrToInt at both ends of the 32-bit range.
 */
#include "platform/widgets/Conversions.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "support/Exceptions.h"

namespace {

struct ConversionCase {
    // Becomes part of the test's name, so it must be unique in its table and made of letters and
    // digits only.
    const char* name;
    std::string text;
    std::optional<std::int32_t> expected;  // empty: the text must be refused
};

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// Decimal text is held to the signed range, but hex fills 32 bits and a minus then negates them:
// $FFFFFFFF is -1, so -$FFFFFFFF gives 1. Negating $80000000 wraps round to the same bits, so
// -$80000000 stays kMin. The limit is on the value and not on the number of digits: $0000000010 is
// 16, while $100000000 needs a 33rd bit and is refused.
const ConversionCase kCases[] = {
    // Decimal.
    {"Zero", "0", 0},
    {"SingleDigit", "7", 7},
    {"SeveralDigits", "256", 256},
    {"LeadingZeros", "007", 7},
    {"PlusSign", "+15", 15},
    {"MinusSign", "-15", -15},
    {"MinusZero", "-0", 0},
    {"LeadingBlanks", "   12", 12},
    {"BlankThenSign", " -3", -3},
    {"Largest", "2147483647", kMax},
    {"Smallest", "-2147483648", kMin},
    {"LargestWithPlus", "+2147483647", kMax},
    {"ManyLeadingZerosStillInRange", "000000000002147483647", kMax},
    // Hex: every prefix, both letter cases, the 32 bits taken as they are.
    {"DollarHex", "$10", 16},
    {"DollarLowerCaseDigits", "$ff", 255},
    {"DollarUpperCaseDigits", "$FF", 255},
    {"SmallXHex", "x1A", 26},
    {"CapitalXHex", "X1a", 26},
    {"ZeroSmallXHex", "0x10", 16},
    {"ZeroCapitalXHex", "0X10", 16},
    {"HexLargestPositive", "$7FFFFFFF", kMax},
    {"HexTopBitIsNegative", "$80000000", kMin},
    {"HexAllBitsIsMinusOne", "$FFFFFFFF", -1},
    {"HexLeadingZerosBeyondEightDigits", "$0000000010", 16},
    {"HexAfterBlanks", "  $A", 10},
    {"MinusBeforeDollar", "-$10", -16},
    {"PlusBeforeDollar", "+$10", 16},
    {"MinusBeforeZeroX", "-0x10", -16},
    {"MinusBeforeSmallX", "-x10", -16},
    {"MinusNegatesTheBits", "-$FFFFFFFF", 1},
    {"MinusOfTopBitStaysSmallest", "-$80000000", kMin},
    {"ZeroFollowedByDigitIsDecimal", "010", 10},
    // Refused.
    {"Empty", "", std::nullopt},
    {"OnlyBlanks", "   ", std::nullopt},
    {"Letters", "abc", std::nullopt},
    {"DigitsThenLetter", "12a", std::nullopt},
    {"DigitsThenBlank", "12 ", std::nullopt},
    {"BlankInside", "1 2", std::nullopt},
    {"TabIsNotABlank", "\t1", std::nullopt},
    {"SignAlone", "-", std::nullopt},
    {"PlusAlone", "+", std::nullopt},
    {"TwoSigns", "--1", std::nullopt},
    {"PlusMinus", "+-1", std::nullopt},
    {"BlankAfterSign", "- 1", std::nullopt},
    {"DecimalPoint", "1.5", std::nullopt},
    {"Exponent", "1e3", std::nullopt},
    {"OneAboveLargest", "2147483648", std::nullopt},
    {"OneBelowSmallest", "-2147483649", std::nullopt},
    {"FarTooLarge", "99999999999999999999", std::nullopt},
    {"DollarAlone", "$", std::nullopt},
    {"ZeroXAlone", "0x", std::nullopt},
    {"XAlone", "x", std::nullopt},
    {"MinusDollarAlone", "-$", std::nullopt},
    {"HexAboveThirtyTwoBits", "$100000000", std::nullopt},
    {"HexWithBadDigit", "$1G", std::nullopt},
    {"ZeroXWithBadDigit", "0x1g", std::nullopt},
    {"BlankAfterDollar", "$ 10", std::nullopt},
    {"SignAfterDollar", "$-1", std::nullopt},
    {"DoubleZeroX", "00x10", std::nullopt},
    {"HexThenBlank", "$10 ", std::nullopt},
};

class StrToIntTest : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(StrToIntTest, ConvertsOrRefusesWithTheText) {
    const ConversionCase& c = GetParam();
    // Asks whether a number is present, not whether it is nonzero, so the "0" case with its
    // expected 0 is still compared.
    if (c.expected) {
        EXPECT_EQ(StrToInt(c.text), *c.expected);
        return;
    }
    try {
        const std::int32_t value = StrToInt(c.text);
        // Reached only if no exception came; the value is kept so that the failure shows what the
        // text was taken for. An exception of another type is not caught below and fails the test
        // through GoogleTest.
        ADD_FAILURE() << "accepted as " << value;
    } catch (const EConvertError& e) {
        // The text is quoted exactly as given, blanks included: "12 " must yield "'12 ' is not a
        // valid integer value".
        EXPECT_EQ(e.Message(), "'" + c.text + "' is not a valid integer value");
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, StrToIntTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StrToIntTest, RefusalIsAnExceptionOfTheFamily) {
    // EXPECT_THROW also accepts derived types, so this shows that a handler for the base Exception
    // catches the refusal.
    EXPECT_THROW(StrToInt("ten"), Exception);
}

struct IntToStrCase {
    const char* name;
    // 64 bits wide, unlike the result of StrToInt, so the table reaches values that could not be
    // read back by it.
    std::int64_t value;
    const char* expected;
};

const IntToStrCase kIntToStrCases[] = {
    {"Zero", 0, "0"},
    {"Positive", 256, "256"},
    {"NoThousandsSeparator", 1234567, "1234567"},
    {"Negative", -5, "-5"},
    {"Largest", std::numeric_limits<std::int64_t>::max(), "9223372036854775807"},
    {"Smallest", std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
};

class IntToStrTest : public ::testing::TestWithParam<IntToStrCase> {};

TEST_P(IntToStrTest, WritesDecimalDigits) {
    EXPECT_EQ(IntToStr(GetParam().value), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Values, IntToStrTest, ::testing::ValuesIn(kIntToStrCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IntToStrTest, RoundTripsThroughStrToInt) {
    // kMin is the delicate value: its magnitude 2147483648 is one more than kMax, so a parser that
    // built the positive number first in 32 bits would overflow.
    for (const std::int32_t value : {kMin, -1, 0, 1, 4096, kMax}) {
        EXPECT_EQ(StrToInt(IntToStr(value)), value);
    }
}

}  // namespace
