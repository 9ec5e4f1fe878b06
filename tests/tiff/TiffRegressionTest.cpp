// Inputs the fuzzer found (tests/data/tiff/regressions), each ending as it must now.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "formats/tiff/TiffErrors.h"
#include "formats/tiff/TiffImage.h"
#include "tests/support/FileBytes.h"

namespace {

// Decodes stored inputs and pins how each ends: a tag named and dropped, values moved at most one
// float step by rewriting, or a refusal as truncated. The first two go round through tif::Encode
// and compare the two decodes.
const std::filesystem::path kRegressions = TORVELLE_TEST_DATA "/tiff/regressions";

tif::Image Regression(const std::string& name) {
    return tif::Decode(ReadBytes(kRegressions / name));
}

TEST(TiffRegression, AWhitePointNoRationalKeepsIsNamedAndLeftOut) {
    const tif::Image read = Regression("white-point-of-tiny-floats.tif");
    EXPECT_FALSE(read.WhitePoint.has_value());
    const auto& left = read.TagsLeftOut;
    EXPECT_NE(std::find(left.begin(), left.end(), "WhitePoint"), left.end());
    const tif::Image again = tif::Decode(tif::Encode(read));
    EXPECT_TRUE(again.Pixels == read.Pixels);
    EXPECT_TRUE(static_cast<const tif::CarriedTags&>(again) ==
                static_cast<const tif::CarriedTags&>(read));
}

TEST(TiffRegression, PrimariesComeBackAtMostAFloatStepAway) {
    const tif::Image read = Regression("primaries-a-float-step-off.tif");
    const tif::Image again = tif::Decode(tif::Encode(read));
    // Asserted, not expected: the loop dereferences both optionals.
    ASSERT_TRUE(read.PrimaryChromaticities.has_value());
    ASSERT_TRUE(again.PrimaryChromaticities.has_value());
    for (std::size_t i = 0; i < 6; ++i) {
        const float before = (*read.PrimaryChromaticities)[i];
        const float after = (*again.PrimaryChromaticities)[i];
        // nextafter steps from before towards after, so this allows one neighbour on either side
        // and nothing further.
        EXPECT_TRUE(after == before || std::nextafter(before, after) == after) << i;
    }
    EXPECT_TRUE(again.Pixels == read.Pixels);
}

TEST(TiffRegression, ADirectoryPastAnyFileLeavesTheChainCutShort) {
    const auto file = ReadBytes(kRegressions / "next-directory-at-the-last-offset.tif");
    // The chain asks for bytes the file does not have. A sum that wrapped round would come out
    // small and fail here.
    EXPECT_GT(tif::HeadersBytesOf(file), file.size());
    EXPECT_THROW(tif::ReadHeaders(file), tif::ETruncated);
    EXPECT_THROW(tif::Decode(file), tif::ETruncated);
}

}  // namespace
