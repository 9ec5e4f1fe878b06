// A small file that claims a large picture is refused before the TIFF library or the reader
// allocates for it: decoded in a process of its own that may take little more memory than it
// holds, it still ends with the refusal, not out of memory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <new>
#include <ostream>
#include <string>

#include "formats/tiff/TiffErrors.h"
#include "formats/tiff/TiffImage.h"
#include "tests/support/AddressSpace.h"
#include "tests/support/FileBytes.h"
#include "tests/support/Sanitizers.h"

namespace {

// Far below the 768 MB of pixels the claims would take.
constexpr std::size_t kAddressSpaceHeadroom = std::size_t{64} << 20;

enum Outcome { Decoded = 10, Truncated, Malformed, Unsupported, OutOfMemory };

[[noreturn]] void DecodeAndExitWithOutcome(const std::vector<std::uint8_t>& bytes) {
    LimitAddressSpaceTo(kAddressSpaceHeadroom);
    try {
        tif::Decode(bytes);
        std::exit(Decoded);
    } catch (const tif::ETruncated&) {
        std::exit(Truncated);
    } catch (const tif::EMalformed&) {
        std::exit(Malformed);
    } catch (const tif::EUnsupported&) {
        std::exit(Unsupported);
    } catch (const std::bad_alloc&) {
        std::exit(OutOfMemory);
    }
}

struct ClaimCase {
    const char* File;  // under tests/data/tiff
    Outcome Expected;
};

void PrintTo(const ClaimCase& claim, std::ostream* out) {
    *out << claim.File;
}

class TiffClaimDeathTest : public testing::TestWithParam<ClaimCase> {};

TEST_P(TiffClaimDeathTest, EndsWithinBoundedMemory) {
#if TORVELLE_TEST_UNDER_ASAN
    GTEST_SKIP() << "AddressSanitizer cannot run under an address-space limit";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto bytes =
        ReadBytes(std::filesystem::path(TORVELLE_TEST_DATA "/tiff") / GetParam().File);
    EXPECT_EXIT(DecodeAndExitWithOutcome(bytes), testing::ExitedWithCode(GetParam().Expected), "");
}

INSTANTIATE_TEST_SUITE_P(Claims, TiffClaimDeathTest,
                         testing::Values(ClaimCase{"bad/claims-16384x16384.tif", Malformed},
                                         ClaimCase{"bad/claims-65520x65520.tif", Unsupported},
                                         ClaimCase{"magick-rgb16-lzw-predictor.tif", Decoded}),
                         [](const auto& info) { return std::to_string(info.index); });

}  // namespace
