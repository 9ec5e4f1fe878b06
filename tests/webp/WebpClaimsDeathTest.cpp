// A small file that claims a large picture is refused before the WebP library or the reader
// allocates for it: decoded in a process of its own that may take little more memory than it holds,
// it still ends with the refusal, not out of memory.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "formats/webp/WebpErrors.h"
#include "formats/webp/WebpImage.h"
#include "tests/support/ClaimsUnderLimit.h"
#include "tests/support/WebpChunkFiles.h"

namespace {

using namespace claims_testing;

class WebpClaimDeathTest : public testing::TestWithParam<ClaimCase> {};

TEST_P(WebpClaimDeathTest, EndsWithinBoundedMemory) {
    const auto decode = [](const std::vector<std::uint8_t>& bytes) {
        static_cast<void>(webp::Decode(bytes));
    };
    ExpectEndWithinBoundedMemory<webp::ETruncated, webp::EMalformed, webp::EUnsupported>(
        webp_files::Fixture(GetParam().File), GetParam().Expected, decode);
}

INSTANTIATE_TEST_SUITE_P(Claims, WebpClaimDeathTest,
                         testing::Values(ClaimCase{"bad/canvas-16384x16384.webp", Malformed},
                                         ClaimCase{"bad/canvas-20000x20000.webp", Unsupported},
                                         ClaimCase{"pillow-lossy-alpha.webp", Decoded}),
                         [](const auto& info) { return std::to_string(info.index); });

}  // namespace
