// A small file that claims a large picture is refused before the JPEG library or the reader
// allocates for it: decoded in a process of its own that may take little more memory than it holds,
// it still ends with the refusal, not out of memory.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/jpeg/JpegErrors.h"
#include "formats/jpeg/JpegImage.h"
#include "tests/support/ClaimsUnderLimit.h"
#include "tests/support/FileBytes.h"

namespace {

using namespace claims_testing;

class JpegClaimDeathTest : public testing::TestWithParam<ClaimCase> {};

TEST_P(JpegClaimDeathTest, EndsWithinBoundedMemory) {
    const auto decode = [](const std::vector<std::uint8_t>& bytes) {
        static_cast<void>(jpeg::Decode(bytes));
    };
    ExpectEndWithinBoundedMemory<jpeg::ETruncated, jpeg::EMalformed, jpeg::EUnsupported>(
        ReadBytes(std::filesystem::path(TORVELLE_TEST_DATA "/jpeg") / GetParam().File),
        GetParam().Expected, decode);
}

INSTANTIATE_TEST_SUITE_P(Claims, JpegClaimDeathTest,
                         testing::Values(ClaimCase{"bad/claims-16384x16384.jpg", Truncated},
                                         ClaimCase{"bad/claims-65520x65520.jpg", Unsupported},
                                         ClaimCase{"pillow-progressive.jpg", Decoded}),
                         [](const auto& info) { return std::to_string(info.index); });

}  // namespace
