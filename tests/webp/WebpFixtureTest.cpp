// Pictures by Pillow, cwebp and webpmux read as Pillow reads them: every sample the same as its
// decode, kept beside each file, alpha where Pillow finds it, and the profile and metadata byte
// for byte.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "formats/png/PngImage.h"
#include "formats/webp/WebpImage.h"
#include "tests/support/FileBytes.h"
#include "tests/support/WebpChunkFiles.h"

namespace {

using webp_files::Fixture;
using webp_files::kData;

// The table below fills these by position, so the order of the three bools matters: swapping two
// would still compile.
struct FixtureCase {
    const char* Name;  // NAME.webp, with Pillow's decode in NAME.png
    std::uint32_t Width;
    std::uint32_t Height;
    bool Alpha;
    bool Lossless;
    bool Extended;
};

// Googletest finds this by argument-dependent lookup, so it must stay in the same namespace as
// FixtureCase. Without it, a failing case would be printed as raw bytes.
void PrintTo(const FixtureCase& fixture, std::ostream* out) {
    *out << fixture.Name;
}

// Extended does not follow from Alpha: the lossy pictures with alpha need the extended form for
// their separate alpha chunk, while the lossless ones with alpha and no metadata do without it.
const FixtureCase kFixtures[] = {
    {"pillow-lossy", 33, 21, false, false, false},
    {"pillow-lossless", 33, 21, false, true, false},
    {"pillow-lossless-square-32", 32, 32, false, true, false},
    {"pillow-lossy-alpha", 33, 21, true, false, true},
    {"pillow-lossless-alpha", 33, 21, true, true, false},
    {"pillow-lossless-alpha-exact", 33, 21, true, true, false},
    {"pillow-icc", 33, 21, false, true, true},
    {"pillow-exif-xmp", 33, 21, false, false, true},
    {"cwebp-lossy", 33, 21, false, false, false},
    {"cwebp-lossy-17x30", 17, 30, false, false, false},
    {"cwebp-lossless", 33, 21, false, true, false},
    {"cwebp-lossless-alpha-exact", 33, 21, true, true, false},
    {"cwebp-lossy-alpha", 33, 21, true, false, true},
    {"webpmux-icc-exif-xmp", 33, 21, true, true, true},
};

webp_files::Bytes WebpFile(const std::string& name) {
    return Fixture(name + ".webp");
}

class WebpFixtureFile : public testing::TestWithParam<FixtureCase> {};

TEST_P(WebpFixtureFile, HeadersGiveTheSizeAndCodingFromTheFileStart) {
    const FixtureCase& fixture = GetParam();
    auto file = WebpFile(fixture.Name);
    // The file is cut to the length HeadersBytesOf asks for, so ReadHeaders must manage with just
    // those bytes and the test fails if the two disagree.
    file.resize(webp::HeadersBytesOf(file));
    const webp::HeaderSummary headers = webp::ReadHeaders(file);
    EXPECT_EQ(headers.Width, fixture.Width);
    EXPECT_EQ(headers.Height, fixture.Height);
    EXPECT_EQ(headers.Lossless, fixture.Lossless);
    EXPECT_EQ(headers.Extended, fixture.Extended);
    EXPECT_EQ(headers.SaysAlpha, fixture.Alpha);
}

TEST_P(WebpFixtureFile, DecodesEverySampleAsPillowDoes) {
    const FixtureCase& fixture = GetParam();
    const webp::Image image = webp::Decode(WebpFile(fixture.Name));
    const png::Image pillow = png::Decode(Fixture(std::string(fixture.Name) + ".png"));
    // An assertion that stops the test, since the samples can be compared byte for byte only when
    // the PNG has one byte a sample.
    ASSERT_EQ(pillow.BitDepth, 8);
    EXPECT_EQ(pillow.Colour, fixture.Alpha ? png::ColourType::Rgba : png::ColourType::Rgb);
    EXPECT_EQ(image.Width, fixture.Width);
    EXPECT_EQ(image.Height, fixture.Height);
    EXPECT_EQ(image.HasAlpha, fixture.Alpha);
    EXPECT_EQ(image.StoredLossily, !fixture.Lossless);
    EXPECT_TRUE(image.Pixels == pillow.Pixels);
}

INSTANTIATE_TEST_SUITE_P(Writers, WebpFixtureFile, testing::ValuesIn(kFixtures),
                         [](const auto& info) {
                             // Googletest takes only letters, digits and underscores in a test
                             // name, so "pillow-lossy" becomes "pillow_lossy". The names must also
                             // stay distinct after the change.
                             std::string name = info.param.Name;
                             for (char& c : name) {
                                 c = c == '-' ? '_' : c;
                             }
                             return name;
                         });

// Pillow's decode would hide colours dropped under transparent pixels if Pillow dropped them too.
TEST(WebpAlpha, FullyTransparentPixelsKeepTheirColours) {
    for (const char* name : {"cwebp-lossless-alpha-exact", "pillow-lossless-alpha-exact"}) {
        const webp::Image image = webp::Decode(WebpFile(name));
        int coloured = 0;
        // Steps over whole RGBA pixels, four bytes each, with alpha at offset 3. This relies on
        // both fixtures having alpha.
        for (std::size_t at = 0; at < image.Pixels.size(); at += 4) {
            const bool transparent = image.Pixels[at + 3] == 0;
            // The conditional takes in the whole && expression, so a pixel adds 1 only when it is
            // transparent and its first or second sample is not zero. The third is not looked at:
            // (0, 0, 9, 0) adds nothing, which makes the count a lower bound.
            coloured += transparent && (image.Pixels[at] | image.Pixels[at + 1]) != 0 ? 1 : 0;
        }
        // Guards against a comparison that proves nothing: of the 33 x 21 = 693 pixels, more than
        // 100 must be transparent and still coloured.
        EXPECT_GT(coloured, 100) << name;
    }
}

TEST(WebpMetadata, TheProfileExifAndXmpAreKeptByteForByte) {
    const auto icc = ReadBytes(kData / "../jpeg/lcms-srgb.icc");
    const auto exif = Fixture("metadata.exif");
    const auto xmp = Fixture("metadata.xmp");
    const webp::Image pillowIcc = webp::Decode(WebpFile("pillow-icc"));
    EXPECT_TRUE(pillowIcc.IccProfile == icc);
    EXPECT_TRUE(pillowIcc.Exif.empty());
    const webp::Image pillowExif = webp::Decode(WebpFile("pillow-exif-xmp"));
    EXPECT_TRUE(pillowExif.IccProfile.empty());
    EXPECT_TRUE(pillowExif.Exif == exif);
    EXPECT_TRUE(pillowExif.Xmp == xmp);
    const webp::Image muxed = webp::Decode(WebpFile("webpmux-icc-exif-xmp"));
    EXPECT_TRUE(muxed.IccProfile == icc);
    EXPECT_TRUE(muxed.Exif == exif);
    EXPECT_TRUE(muxed.Xmp == xmp);
    // With every chunk of this file kept or used, nothing may be reported as dropped.
    EXPECT_TRUE(muxed.Dropped.empty());
    const webp::Image plain = webp::Decode(WebpFile("cwebp-lossy"));
    EXPECT_TRUE(plain.IccProfile.empty() && plain.Exif.empty() && plain.Xmp.empty());
}

// The chunks nothing reads are named, each kind once, and so are a second profile and picture.
TEST(WebpMetadata, ChunksNotKeptAreNamedOnce) {
    using webp_files::Chunk;
    const auto chunks = webp_files::ChunksOf(WebpFile("webpmux-icc-exif-xmp"));
    // Stops the test if the layout differs, because the insertion at index 2 and the use of
    // chunks[1] below depend on it.
    ASSERT_EQ(chunks.size(), 5u);  // VP8X ICCP VP8L EXIF XMP
    std::vector<Chunk> more = chunks;
    // Placed straight after the real profile, so the first of the two must win. The copy leaves
    // chunks untouched for the last comparison.
    more.insert(more.begin() + 2, Chunk{"ICCP", {1, 2, 3}});
    more.push_back(Chunk{"abcd", {4}});
    // The tag's trailing space is part of its four characters. The file's picture is VP8L, so a
    // second picture is noticed even when its coding differs.
    more.push_back(Chunk{"VP8 ", {5, 6}});
    more.push_back(Chunk{"abcd", {}});
    const webp::Image image = webp::Decode(webp_files::Assemble(more));
    // The names come in file order, each at its first appearance: the second "abcd" adds nothing,
    // though its payload is different.
    EXPECT_EQ(image.Dropped, (std::vector<std::string>{"ICCP", "abcd", "VP8 "}));
    EXPECT_TRUE(image.IccProfile == chunks[1].Payload);
}

}  // namespace
