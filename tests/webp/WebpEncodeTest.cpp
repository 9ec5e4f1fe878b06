// The writer: every picture read comes back from the file written with every sample, alpha where
// it had alpha, the colours of fully transparent pixels, the profile and the metadata; lossless
// whatever the file read; the same picture gives the same file.
#include <gtest/gtest.h>

#include <string>

#include "formats/webp/WebpErrors.h"
#include "formats/webp/WebpImage.h"
#include "tests/support/WebpChunkFiles.h"

namespace {

using webp_files::Fixture;

// StoredLossily and Dropped are left out on purpose: a picture read from a lossy file comes back
// from a lossless one, so the two may differ there. The vectors are compared inside EXPECT_TRUE,
// so a mismatch reports false instead of printing the samples.
void ExpectSamePicture(const webp::Image& actual, const webp::Image& expected) {
    EXPECT_EQ(actual.Width, expected.Width);
    EXPECT_EQ(actual.Height, expected.Height);
    EXPECT_EQ(actual.HasAlpha, expected.HasAlpha);
    EXPECT_TRUE(actual.Pixels == expected.Pixels);
    EXPECT_TRUE(actual.IccProfile == expected.IccProfile);
    EXPECT_TRUE(actual.Exif == expected.Exif);
    EXPECT_TRUE(actual.Xmp == expected.Xmp);
}

class WebpWritten : public testing::TestWithParam<const char*> {};

TEST_P(WebpWritten, GivesBackThePictureReadLosslessAndTheSameFileTwice) {
    const webp::Image read = webp::Decode(Fixture(GetParam()));
    const std::vector<std::uint8_t> written = webp::Encode(read);
    const webp::Image back = webp::Decode(written);
    ExpectSamePicture(back, read);
    EXPECT_FALSE(back.StoredLossily);
    // Only a profile or metadata calls for the extended form. Alpha alone does not, since a
    // lossless picture carries its own.
    EXPECT_EQ(webp::ReadHeaders(written).Extended,
              !read.IccProfile.empty() || !read.Exif.empty() || !read.Xmp.empty());
    // The second encoding starts from the picture read back, whose StoredLossily may differ from
    // the first one's, so that flag must not change the bytes.
    EXPECT_TRUE(webp::Encode(back) == written);
}

// Tests are named by index because googletest allows no '-' or '.' in a test name, and the file
// names have both.
INSTANTIATE_TEST_SUITE_P(Fixtures, WebpWritten,
                         testing::Values("pillow-lossy.webp", "pillow-lossless.webp",
                                         "cwebp-lossy-alpha.webp",
                                         "cwebp-lossless-alpha-exact.webp", "pillow-icc.webp",
                                         "pillow-exif-xmp.webp", "webpmux-icc-exif-xmp.webp",
                                         "cwebp-lossy-17x30.webp"),
                         [](const auto& info) { return std::to_string(info.index); });

// Every sample is 0xFF, so a picture with alpha is fully opaque: 5 x 3 with alpha gives 60 bytes,
// without it 45. Widening to size_t first keeps the product from wrapping at 32 bits.
webp::Image Flat(std::uint32_t width, std::uint32_t height, bool alpha) {
    webp::Image image;
    image.Width = width;
    image.Height = height;
    image.HasAlpha = alpha;
    image.Pixels.assign(std::size_t{width} * height * (alpha ? 4 : 3), 0xFF);
    return image;
}

// The library itself marks alpha only where some pixel is not opaque.
TEST(WebpWriter, AnOpaquePictureWithAlphaKeepsItsAlpha) {
    webp::Image image = Flat(5, 3, true);
    // This changes only the first pixel's first colour sample; its alpha, at index 3, stays 0xFF,
    // so the picture is still opaque throughout.
    image.Pixels[0] = 7;
    const webp::Image back = webp::Decode(webp::Encode(image));
    EXPECT_TRUE(back.HasAlpha);
    EXPECT_TRUE(back.Pixels == image.Pixels);
    EXPECT_FALSE(webp::Decode(webp::Encode(Flat(5, 3, false))).HasAlpha);
}

TEST(WebpWriter, APictureWiderThanAWebpFileHoldsIsRefused) {
    EXPECT_NO_THROW(webp::Encode(Flat(16383, 1, false)));
    try {
        webp::Encode(Flat(16384, 1, false));
        // Reached only when Encode does not throw; without it, a picture wrongly accepted would
        // pass the test.
        ADD_FAILURE() << "written";
    } catch (const webp::EUnwritable& error) {
        EXPECT_STREQ(error.what(),
                     "A WebP file holds at most 16383 pixels a side; the picture is 16384 x 1.");
    }
    // The other side is over the limit here, so a check of the width alone would not be enough.
    EXPECT_THROW(webp::Encode(Flat(1, 16384, true)), webp::EUnwritable);
}

}  // namespace
