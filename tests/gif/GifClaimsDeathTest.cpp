// A small file that claims a large picture is refused before giflib or the reader allocates
// for it: decoded in a process of its own that may take little more memory than it holds, it
// still ends with the refusal, not out of memory.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "formats/gif/GifErrors.h"
#include "formats/gif/GifImage.h"
#include "tests/support/ClaimsUnderLimit.h"
#include "tests/support/FileBytes.h"
#include "tests/support/GifFixtures.h"

namespace {

using namespace claims_testing;

class GifClaimDeathTest : public testing::TestWithParam<ClaimCase> {};

TEST_P(GifClaimDeathTest, EndsWithinBoundedMemory) {
    const auto decode = [](const std::vector<std::uint8_t>& bytes) {
        static_cast<void>(gif::Decode(bytes));
    };
    ExpectEndWithinBoundedMemory<gif::ETruncated, gif::EMalformed, gif::EUnsupported>(
        ReadBytes(GifData() / GetParam().File), GetParam().Expected, decode);
}

INSTANTIATE_TEST_SUITE_P(Claims, GifClaimDeathTest,
                         testing::Values(ClaimCase{"bad/claims-16384x16384.gif", Truncated},
                                         ClaimCase{"bad/claims-65520x65520.gif", Unsupported},
                                         ClaimCase{"pillow-256-32x24.gif", Decoded}),
                         [](const auto& info) { return std::to_string(info.index); });

}  // namespace
