// A small file that claims a large picture is refused before the JPEG library or the reader
// allocates for it: decoded in a process of its own that may take little more memory than it
// holds, it still ends with the refusal, not out of memory.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <ostream>
#include <string>

#include "formats/jpeg/JpegErrors.h"
#include "formats/jpeg/JpegImage.h"
#include "tests/support/AddressSpace.h"
#include "tests/support/FileBytes.h"
#include "tests/support/Sanitizers.h"

namespace {

// Far below the 768 MB of pixels (and the library's buffers) the claims would take.
constexpr std::size_t kAddressSpaceHeadroom = std::size_t{64} << 20;

enum Outcome { Decoded = 10, Truncated, Malformed, Unsupported, OutOfMemory };

[[noreturn]] void DecodeAndExitWithOutcome(const std::vector<std::uint8_t>& bytes) {
    LimitAddressSpaceTo(kAddressSpaceHeadroom);
    try {
        jpeg::Decode(bytes);
        std::exit(Decoded);
    } catch (const jpeg::ETruncated&) {
        std::exit(Truncated);
    } catch (const jpeg::EMalformed&) {
        std::exit(Malformed);
    } catch (const jpeg::EUnsupported&) {
        std::exit(Unsupported);
    } catch (const std::bad_alloc&) {
        std::exit(OutOfMemory);
    }
}

struct ClaimCase {
    const char* File;  // under tests/data/jpeg
    Outcome Expected;
};

void PrintTo(const ClaimCase& claim, std::ostream* out) {
    *out << claim.File;
}

class JpegClaimDeathTest : public testing::TestWithParam<ClaimCase> {};

TEST_P(JpegClaimDeathTest, EndsWithinBoundedMemory) {
#if TORVELLE_TEST_UNDER_ASAN
    GTEST_SKIP() << "AddressSanitizer cannot run under an address-space limit";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto bytes =
        ReadBytes(std::filesystem::path(TORVELLE_TEST_DATA "/jpeg") / GetParam().File);
    EXPECT_EXIT(DecodeAndExitWithOutcome(bytes), testing::ExitedWithCode(GetParam().Expected), "");
}

INSTANTIATE_TEST_SUITE_P(Claims, JpegClaimDeathTest,
                         testing::Values(ClaimCase{"bad/claims-16384x16384.jpg", Truncated},
                                         ClaimCase{"bad/claims-65520x65520.jpg", Unsupported},
                                         ClaimCase{"pillow-progressive.jpg", Decoded}),
                         [](const auto& info) { return std::to_string(info.index); });

}  // namespace
