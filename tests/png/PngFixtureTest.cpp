// Every colour type and depth: the reader gives the samples the file holds, and the writer gives
// back a file that reads the same, without interlacing.
#include <gtest/gtest.h>

#include "formats/png/PngImage.h"
#include "tests/support/FileBytes.h"
#include "tests/support/PngAssertions.h"
#include "tests/support/PngFixtures.h"

namespace {

class PngFixtureFiles : public testing::TestWithParam<PngFixture> {};

TEST_P(PngFixtureFiles, ReadsTheSamplesTheFileHolds) {
    const PngFixture& fixture = GetParam();
    const auto file = ReadBytes(PngFixturePath(fixture.File));
    const png::HeaderSummary headers = png::ReadHeaders(file);
    // Interlacing is asked of the headers, read apart from the picture; the samples below must
    // come out in plain row order whether or not the file was interlaced.
    EXPECT_EQ(headers.Interlaced, fixture.Interlaced);

    const png::Image image = png::Decode(file);
    EXPECT_EQ(image.Width, fixture.Side);
    EXPECT_EQ(image.Height, fixture.Side);
    EXPECT_EQ(image.Colour, fixture.Colour);
    // Widened to int so that a failure prints numbers rather than characters.
    EXPECT_EQ(int{image.BitDepth}, int{fixture.Depth});
    EXPECT_EQ(image.Pixels, ExpectedPixels(fixture));
    // Only palette pictures have an expected palette; for the other colour types nothing is asked
    // of this field.
    if (fixture.Colour == png::ColourType::Palette) {
        EXPECT_EQ(image.Palette, ExpectedPalette(fixture));
    }
}

TEST_P(PngFixtureFiles, WritesBackTheSamePictureWithoutInterlacing) {
    const png::Image image = png::Decode(ReadBytes(PngFixturePath(GetParam().File)));
    const std::vector<std::uint8_t> written = png::Encode(image);
    // Checked on the written bytes themselves, for interlaced and plain inputs alike, since the
    // same pixels can be stored either way.
    EXPECT_FALSE(png::ReadHeaders(written).Interlaced);
    ExpectSamePng(png::Decode(written), image);
}

INSTANTIATE_TEST_SUITE_P(AllColourTypes, PngFixtureFiles, testing::ValuesIn(PngFixtures()),
                         [](const auto& info) { return PngCaseName(info.param); });

}  // namespace
