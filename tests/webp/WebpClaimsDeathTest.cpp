// A small file that claims a large picture is refused before the WebP library or the reader
// allocates for it: decoded in a process of its own that may take little more memory than it
// holds, it still ends with the refusal, not out of memory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <ostream>
#include <string>

#include "formats/webp/WebpErrors.h"
#include "formats/webp/WebpImage.h"
#include "tests/support/AddressSpace.h"
#include "tests/support/Sanitizers.h"
#include "tests/support/WebpChunkFiles.h"

namespace {

// Far below the gigabyte of pixels (and the library's buffers) the claims would take.
constexpr std::size_t kAddressSpaceHeadroom = std::size_t{64} << 20;

enum Outcome { Decoded = 10, Truncated, Malformed, Unsupported, OutOfMemory };

[[noreturn]] void DecodeAndExitWithOutcome(const std::vector<std::uint8_t>& bytes) {
    LimitAddressSpaceTo(kAddressSpaceHeadroom);
    try {
        webp::Decode(bytes);
        std::exit(Decoded);
    } catch (const webp::ETruncated&) {
        std::exit(Truncated);
    } catch (const webp::EMalformed&) {
        std::exit(Malformed);
    } catch (const webp::EUnsupported&) {
        std::exit(Unsupported);
    } catch (const std::bad_alloc&) {
        std::exit(OutOfMemory);
    }
}

struct ClaimCase {
    const char* File;  // under tests/data/webp
    Outcome Expected;
};

void PrintTo(const ClaimCase& claim, std::ostream* out) {
    *out << claim.File;
}

class WebpClaimDeathTest : public testing::TestWithParam<ClaimCase> {};

TEST_P(WebpClaimDeathTest, EndsWithinBoundedMemory) {
#if TORVELLE_TEST_UNDER_ASAN
    GTEST_SKIP() << "AddressSanitizer cannot run under an address-space limit";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto bytes = webp_files::Fixture(GetParam().File);
    EXPECT_EXIT(DecodeAndExitWithOutcome(bytes), testing::ExitedWithCode(GetParam().Expected), "");
}

INSTANTIATE_TEST_SUITE_P(Claims, WebpClaimDeathTest,
                         testing::Values(ClaimCase{"bad/canvas-16384x16384.webp", Malformed},
                                         ClaimCase{"bad/canvas-20000x20000.webp", Unsupported},
                                         ClaimCase{"pillow-lossy-alpha.webp", Decoded}),
                         [](const auto& info) { return std::to_string(info.index); });

}  // namespace
