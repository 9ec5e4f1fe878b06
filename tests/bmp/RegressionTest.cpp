// Replays every input that ever broke the reader, each with the outcome it must have now, read
// under an address-space limit: a file that once allocated hundreds of megabytes before being
// refused must be refused without them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "formats/bmp/BmpErrors.h"
#include "formats/bmp/BmpImage.h"
#include "tests/bmp/BmpTestFiles.h"
#include "tests/support/AddressSpace.h"
#include "tests/support/FileBytes.h"

namespace bmp::testing {
namespace {

enum class Outcome { RoundTrips = 10, Truncated, Malformed, Unsupported };

struct RegressionCase {
    const char* File;
    Outcome Expected;
};

void PrintTo(const RegressionCase& value, std::ostream* out) {
    *out << value.File;
}

const RegressionCase kRegressions[] = {
    {"rle4-3080319-wide-entry-beyond-palette.bmp", Outcome::Malformed},
    {"rle4-3080319-wide-stream-ends-early.bmp", Outcome::Malformed},
};

// More than any of these files may take: the largest picture among them that decodes is small.
constexpr std::size_t kAddressSpaceHeadroom = std::size_t{128} << 20;

// Decodes `bytes` and ends the process with the code of what happened.
[[noreturn]] void DecodeAndExitWithOutcome(const std::vector<std::uint8_t>& bytes) {
    LimitAddressSpaceTo(kAddressSpaceHeadroom);
    try {
        const Image first = Decode(bytes);
        const Image second = Decode(Encode(first));
        const bool same = second.BitsPerPixel == first.BitsPerPixel &&
                          second.Palette == first.Palette && second.Values == first.Values;
        std::exit(same ? static_cast<int>(Outcome::RoundTrips) : 1);
    } catch (const ETruncated& refusal) {
        std::fprintf(stderr, "%s\n", refusal.what());
        std::exit(static_cast<int>(Outcome::Truncated));
    } catch (const EMalformed& refusal) {
        std::fprintf(stderr, "%s\n", refusal.what());
        std::exit(static_cast<int>(Outcome::Malformed));
    } catch (const EUnsupported& refusal) {
        std::fprintf(stderr, "%s\n", refusal.what());
        std::exit(static_cast<int>(Outcome::Unsupported));
    } catch (const std::exception& other) {
        std::fprintf(stderr, "%s\n", other.what());
        std::exit(2);
    }
}

class RegressionDeathTest : public ::testing::TestWithParam<RegressionCase> {};

TEST_P(RegressionDeathTest, HasItsOutcomeWithinBoundedMemory) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer cannot run under an address-space limit";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::vector<std::uint8_t> bytes = ReadBytes(DataDir() / "regressions" / GetParam().File);
    EXPECT_EXIT(DecodeAndExitWithOutcome(bytes),
                ::testing::ExitedWithCode(static_cast<int>(GetParam().Expected)), "");
}

INSTANTIATE_TEST_SUITE_P(Regressions, RegressionDeathTest, ::testing::ValuesIn(kRegressions),
                         [](const auto& info) { return CaseName(info.param.File); });

TEST(RegressionFiles, EachHasItsExpectedOutcome) {
    for (const std::string& file : BmpFilesIn("regressions")) {
        EXPECT_TRUE(std::any_of(std::begin(kRegressions), std::end(kRegressions),
                                [&](const RegressionCase& c) { return file == c.File; }))
            << file << " has no expected outcome in kRegressions";
    }
}

}  // namespace
}  // namespace bmp::testing
