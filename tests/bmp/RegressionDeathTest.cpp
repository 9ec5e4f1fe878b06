// Replays every input that ever broke the reader, each with the outcome it must have now, read
// under an address-space limit: a file that once allocated hundreds of megabytes before being
// refused must be refused without them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "formats/bmp/BmpErrors.h"
#include "formats/bmp/BmpImage.h"
#include "tests/bmp/BmpTestFiles.h"
#include "tests/bmp/Regressions.h"
#include "tests/support/AddressSpace.h"
#include "tests/support/FileBytes.h"
#include "tests/support/Sanitizers.h"

namespace bmp::testing {
namespace {

using Outcome = RegressionOutcome;

// More than any of these files may take: the largest picture among them that decodes is small.
constexpr std::size_t kAddressSpaceHeadroom = std::size_t{128} << 20;

// Decodes `bytes` and ends the process with the code of what happened.
[[noreturn]] void DecodeAndExitWithOutcome(const std::vector<std::uint8_t>& bytes) {
    LimitAddressSpaceTo(kAddressSpaceHeadroom);
    try {
        const Image first = Decode(bytes);
        const auto same = [&first](const Image& second) {
            return second.BitsPerPixel == first.BitsPerPixel && second.Palette == first.Palette &&
                   second.Values == first.Values;
        };
        const bool both = same(Decode(Encode(first))) && same(Decode(EncodeLike(first, bytes)));
        std::exit(both ? static_cast<int>(Outcome::RoundTrips) : 1);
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
#if TORVELLE_TEST_UNDER_ASAN
    GTEST_SKIP() << "AddressSanitizer cannot run under an address-space limit";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::vector<std::uint8_t> bytes = ReadBytes(DataDir() / "regressions" / GetParam().File);
    EXPECT_EXIT(DecodeAndExitWithOutcome(bytes),
                ::testing::ExitedWithCode(static_cast<int>(GetParam().Expected)), "");
}

INSTANTIATE_TEST_SUITE_P(Regressions, RegressionDeathTest, ::testing::ValuesIn(kRegressions),
                         [](const auto& info) { return CaseName(info.param.File); });

}  // namespace
}  // namespace bmp::testing
