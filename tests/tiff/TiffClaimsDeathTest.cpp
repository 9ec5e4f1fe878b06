// A small file that claims a large picture is refused before the TIFF library or the reader
// allocates for it: decoded in a process of its own that may take little more memory than it holds,
// it still ends with the refusal, not out of memory.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/tiff/TiffErrors.h"
#include "formats/tiff/TiffImage.h"
#include "tests/support/ClaimsUnderLimit.h"
#include "tests/support/FileBytes.h"

namespace {

using namespace claims_testing;

class TiffClaimDeathTest : public testing::TestWithParam<ClaimCase> {};

TEST_P(TiffClaimDeathTest, EndsWithinBoundedMemory) {
    const auto decode = [](const std::vector<std::uint8_t>& bytes) {
        static_cast<void>(tif::Decode(bytes));
    };
    ExpectEndWithinBoundedMemory<tif::ETruncated, tif::EMalformed, tif::EUnsupported>(
        ReadBytes(std::filesystem::path(TORVELLE_TEST_DATA "/tiff") / GetParam().File),
        GetParam().Expected, decode);
}

INSTANTIATE_TEST_SUITE_P(Claims, TiffClaimDeathTest,
                         testing::Values(ClaimCase{"bad/claims-16384x16384.tif", Malformed},
                                         ClaimCase{"bad/claims-65520x65520.tif", Unsupported},
                                         ClaimCase{"magick-rgb16-lzw-predictor.tif", Decoded}),
                         [](const auto& info) { return std::to_string(info.index); });

}  // namespace
