/*
 * Checks that ParseWholeNumber turns a text of decimal digits into its value when that value does
 * not exceed a given limit, and gives nullopt for the malformed or too large texts listed here.
 * One parameterized test body runs over a table in which a row holds the text, the limit and the
 * expected result, so a new case is only a new row.
 */
#include "cli/WholeNumber.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace cli {
namespace {

struct ParseCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters and digits.
    const char* Name;
    std::string Text;
    // The limit is inclusive: 9223372036854775807 passes with itself as the limit, and one more is
    // refused.
    std::uint64_t Largest;
    std::optional<std::uint64_t> Expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages
// instead of the struct's raw bytes.
void PrintTo(const ParseCase& parseCase, std::ostream* out) {
    *out << parseCase.Name;
}

class ParseWholeNumberTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseWholeNumberTest, ParsesOnlyPlainDecimalsWithinTheLimit) {
    EXPECT_EQ(ParseWholeNumber(GetParam().Text, GetParam().Largest), GetParam().Expected);
}

constexpr std::uint64_t kInt64Max = 9223372036854775807ull;
constexpr std::uint64_t kUint64Max = 18446744073709551615ull;

// 18446744073709551616 is 2^64, which wraps to 0 in 64 bits. A parser that compared with the limit
// only after multiplying would accept it as 0, so overflow has to be noticed before it happens.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseWholeNumberTest,
    testing::Values(ParseCase{"Zero", "0", kInt64Max, 0}, ParseCase{"Small", "42", kInt64Max, 42},
                    ParseCase{"LeadingZeros", "007", kInt64Max, 7},
                    ParseCase{"Largest", "9223372036854775807", kInt64Max, kInt64Max},
                    ParseCase{"OneAboveLargest", "9223372036854775808", kInt64Max, std::nullopt},
                    ParseCase{"FullRange", "18446744073709551615", kUint64Max, kUint64Max},
                    ParseCase{"WrapsPastFullRange", "18446744073709551616", kUint64Max,
                              std::nullopt},
                    ParseCase{"FarTooLong", "99999999999999999999999", kUint64Max, std::nullopt},
                    ParseCase{"Empty", "", kInt64Max, std::nullopt},
                    ParseCase{"Negative", "-5", kInt64Max, std::nullopt},
                    ParseCase{"Plus", "+5", kInt64Max, std::nullopt},
                    ParseCase{"Letters", "abc", kInt64Max, std::nullopt},
                    ParseCase{"Hexadecimal", "0x10", kInt64Max, std::nullopt},
                    ParseCase{"Exponent", "1e3", kInt64Max, std::nullopt},
                    ParseCase{"Space", " 5", kInt64Max, std::nullopt},
                    ParseCase{"Fraction", "2.5", kInt64Max, std::nullopt},
                    ParseCase{"SmallLimit", "256", 255, std::nullopt}),
    [](const testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace cli
