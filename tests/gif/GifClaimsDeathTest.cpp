// A small file that claims a large picture is refused before giflib or the reader allocates for
// it: decoded in a process of its own that may take little more memory than it holds, it still
// ends with the refusal, not out of memory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <ostream>
#include <string>
#include <vector>

#include "formats/gif/GifErrors.h"
#include "formats/gif/GifImage.h"
#include "tests/support/AddressSpace.h"
#include "tests/support/FileBytes.h"
#include "tests/support/GifFixtures.h"
#include "tests/support/Sanitizers.h"

namespace {

// Far below the 256 MB of pixels the claims would take.
constexpr std::size_t kAddressSpaceHeadroom = std::size_t{64} << 20;

enum Outcome { Decoded = 10, Truncated, Malformed, Unsupported, OutOfMemory };

[[noreturn]] void DecodeAndExitWithOutcome(const std::vector<std::uint8_t>& bytes) {
    LimitAddressSpaceTo(kAddressSpaceHeadroom);
    try {
        gif::Decode(bytes);
        std::exit(Decoded);
    } catch (const gif::ETruncated&) {
        std::exit(Truncated);
    } catch (const gif::EMalformed&) {
        std::exit(Malformed);
    } catch (const gif::EUnsupported&) {
        std::exit(Unsupported);
    } catch (const std::bad_alloc&) {
        std::exit(OutOfMemory);
    }
}

struct ClaimCase {
    const char* File;  // under tests/data/gif
    Outcome Expected;
};

void PrintTo(const ClaimCase& claim, std::ostream* out) {
    *out << claim.File;
}

class GifClaimDeathTest : public testing::TestWithParam<ClaimCase> {};

TEST_P(GifClaimDeathTest, EndsWithinBoundedMemory) {
#if TORVELLE_TEST_UNDER_ASAN
    GTEST_SKIP() << "AddressSanitizer cannot run under an address-space limit";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto bytes = ReadBytes(GifData() / GetParam().File);
    EXPECT_EXIT(DecodeAndExitWithOutcome(bytes), testing::ExitedWithCode(GetParam().Expected), "");
}

INSTANTIATE_TEST_SUITE_P(Claims, GifClaimDeathTest,
                         testing::Values(ClaimCase{"bad/claims-16384x16384.gif", Truncated},
                                         ClaimCase{"bad/claims-65520x65520.gif", Unsupported},
                                         ClaimCase{"pillow-256-32x24.gif", Decoded}),
                         [](const auto& info) { return std::to_string(info.index); });

}  // namespace
