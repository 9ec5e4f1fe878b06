// Pictures by Pillow, cjpeg and ImageMagick read as Pillow reads them: every sample the same as
// its decode, kept beside each file, once both are turned upright by the EXIF orientation.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "formats/jpeg/JpegImage.h"
#include "tests/support/FileBytes.h"
#include "tests/support/Netpbm.h"

namespace {

namespace fs = std::filesystem;

const fs::path kData = TORVELLE_TEST_DATA "/jpeg";

struct Fixture {
    // Stem shared by the JPEG and its reference. It also becomes the test's name, so no two
    // entries may have the same one.
    const char* Name;     // NAME.jpg, with Pillow's decode in NAME.ppm or NAME.pgm
    // Size after turning. Orientations 5 to 8 swap the axes, so a picture stored as 33 x 21 is
    // listed as 21 x 33.
    std::uint32_t Width;  // upright
    std::uint32_t Height;
    jpeg::ColourModel Colour;
    // The EXIF value, 1 to 8, as the file states it. It is still reported as such although width
    // and height are already upright.
    int Orientation;
    bool Progressive;
    bool Arithmetic;
};

void PrintTo(const Fixture& fixture, std::ostream* out) {
    *out << fixture.Name;
}

constexpr auto kGray = jpeg::ColourModel::Gray;
constexpr auto kRgb = jpeg::ColourModel::Rgb;

// No side here is a multiple of 8, the side of a JPEG block, so the last blocks of each row and
// column are only partly picture: 33 is 4 x 8 + 1 and 21 is 2 x 8 + 5. A decoder that mishandles
// the padding shows up in the sample comparison.
const Fixture kFixtures[] = {
    {"pillow-420", 33, 21, kRgb, 1, false, false},
    {"pillow-422", 33, 21, kRgb, 1, false, false},
    {"pillow-444-dpi", 33, 21, kRgb, 1, false, false},
    {"pillow-progressive", 33, 21, kRgb, 1, true, false},
    {"pillow-gray", 33, 21, kGray, 1, false, false},
    {"pillow-icc", 33, 21, kRgb, 1, false, false},
    {"pillow-orientation-6-dpi", 21, 33, kRgb, 6, false, false},
    {"pillow-orientation-8-little-endian", 21, 33, kRgb, 8, false, false},
    {"cjpeg-arithmetic", 33, 21, kRgb, 1, false, true},
    {"cjpeg-restart", 33, 21, kRgb, 1, false, false},
    {"cjpeg-rgb", 33, 21, kRgb, 1, false, false},
    {"magick-gray-progressive-17x30", 17, 30, kGray, 1, true, false},
    {"magick-dpcm", 33, 21, kRgb, 1, false, false},
    {"magick-orientation-1", 33, 21, kRgb, 1, false, false},
    {"magick-orientation-2", 33, 21, kRgb, 2, false, false},
    {"magick-orientation-3", 33, 21, kRgb, 3, false, false},
    {"magick-orientation-4", 33, 21, kRgb, 4, false, false},
    {"magick-orientation-5", 21, 33, kRgb, 5, false, false},
    {"magick-orientation-6", 21, 33, kRgb, 6, false, false},
    {"magick-orientation-7", 21, 33, kRgb, 7, false, false},
    {"magick-orientation-8", 21, 33, kRgb, 8, false, false},
};

fs::path JpegPath(const std::string& name) {
    return kData / (name + ".jpg");
}

// The extension follows the colour the table expects, not the one the decoder reports, so a
// decoder that gets the colour wrong cannot pick its own reference.
NetpbmPicture PillowsDecode(const Fixture& fixture) {
    const char* extension = fixture.Colour == kGray ? ".pgm" : ".ppm";
    return ReadNetpbm(kData / (std::string(fixture.Name) + extension));
}

class JpegFixtureFile : public testing::TestWithParam<Fixture> {};

TEST_P(JpegFixtureFile, HeadersGiveTheUprightSizeFromTheFileStart) {
    const Fixture& fixture = GetParam();
    auto file = ReadBytes(JpegPath(fixture.Name));
    // The length is worked out from the whole file before the cut. After it, ReadHeaders has only
    // those leading bytes to work from, which proves that they are enough.
    file.resize(jpeg::HeadersBytesOf(file));
    const jpeg::HeaderSummary headers = jpeg::ReadHeaders(file);
    EXPECT_EQ(headers.Width, fixture.Width);
    EXPECT_EQ(headers.Height, fixture.Height);
    EXPECT_EQ(headers.Colour, fixture.Colour);
    EXPECT_EQ(headers.Orientation, fixture.Orientation);
    EXPECT_EQ(headers.Progressive, fixture.Progressive);
    EXPECT_EQ(headers.Arithmetic, fixture.Arithmetic);
}

TEST_P(JpegFixtureFile, DecodesEverySampleAsPillowDoes) {
    const Fixture& fixture = GetParam();
    const jpeg::Image image = jpeg::Decode(ReadBytes(JpegPath(fixture.Name)));
    const NetpbmPicture reference = PillowsDecode(fixture);
    // These check the reference against the table, and stop the case if they disagree, since
    // comparing samples with the wrong picture would tell nothing.
    ASSERT_EQ(reference.Width, fixture.Width);
    ASSERT_EQ(reference.Height, fixture.Height);
    EXPECT_EQ(image.Width, fixture.Width);
    EXPECT_EQ(image.Height, fixture.Height);
    EXPECT_EQ(image.Colour, fixture.Colour);
    EXPECT_EQ(jpeg::BytesPerPixel(image.Colour), reference.Channels);
    // Equality covers the length as well as each sample: 33 x 21 in three channels is 2079 of
    // them. A failure reports only that the buffers differ, not their contents.
    EXPECT_TRUE(image.Pixels == reference.Samples);
}

INSTANTIATE_TEST_SUITE_P(Writers, JpegFixtureFile, testing::ValuesIn(kFixtures),
                         [](const auto& info) {
                             std::string name = info.param.Name;
                             for (char& c : name) {
                                 // GoogleTest takes only letters, digits and underscores in a
                                 // parameter's name, so "pillow-444-dpi" becomes "pillow_444_dpi".
                                 c = c == '-' ? '_' : c;
                             }
                             return name;
                         });

// The orientations are told apart: a fixture turned wrongly would still match a reference that
// was itself wrong, but not all eight references, which Pillow made from one stored picture.
TEST(JpegOrientation, EveryOrientationGivesAnotherPicture) {
    std::vector<std::vector<std::uint8_t>> pictures;
    for (int orientation = 1; orientation <= 8; ++orientation) {
        const auto name = "magick-orientation-" + std::to_string(orientation);
        pictures.push_back(jpeg::Decode(ReadBytes(JpegPath(name))).Pixels);
        // Index i holds orientation i + 1, so this compares the newest picture with those before
        // it: none for orientation 1, seven for orientation 8, 28 pairs in all.
        for (int other = 0; other + 1 < orientation; ++other) {
            // Only the pixel bytes are compared. 33 x 21 and 21 x 33 hold equally many, so
            // swapping the size without moving the samples would leave two pictures equal and fail
            // here.
            EXPECT_NE(pictures.back(), pictures[other]) << orientation << " and " << other + 1;
        }
    }
}

TEST(JpegColourProfile, TheEmbeddedProfileIsKeptByteForByte) {
    const jpeg::Image image = jpeg::Decode(ReadBytes(JpegPath("pillow-icc")));
    EXPECT_TRUE(image.IccProfile == ReadBytes(kData / "lcms-srgb.icc"));
    // A file without a profile must give an empty one, so a decoder that always returned the same
    // profile would fail.
    EXPECT_TRUE(jpeg::Decode(ReadBytes(JpegPath("pillow-420"))).IccProfile.empty());
}

struct DensityCase {
    const char* Name;
    std::optional<jpeg::Density> Expected;
};

void PrintTo(const DensityCase& density, std::ostream* out) {
    *out << density.Name;
}

class JpegDensity : public testing::TestWithParam<DensityCase> {};

// JFIF's density in its own unit, of the upright picture; only an aspect ratio (unit 0, which
// Pillow and ImageMagick write as 1:1 when given no density) is none.
TEST_P(JpegDensity, IsTheJfifDensityOfTheUprightPicture) {
    // Two empty optionals are equal and an empty one never equals a density, so this also catches
    // a density reported where none is expected.
    EXPECT_EQ(jpeg::Decode(ReadBytes(JpegPath(GetParam().Name))).Resolution, GetParam().Expected);
}

// The quarter turn of orientation 6 swaps the two densities along with the sides: 150 x 300
// upright is 300 x 150 as stored. Units 1 and 2 are JFIF's dots per inch and per centimetre.
INSTANTIATE_TEST_SUITE_P(Files, JpegDensity,
                         testing::Values(DensityCase{"pillow-444-dpi", jpeg::Density{300, 150, 1}},
                                         DensityCase{"pillow-orientation-6-dpi",
                                                     jpeg::Density{150, 300, 1}},
                                         DensityCase{"magick-dpcm", jpeg::Density{40, 20, 2}},
                                         DensityCase{"pillow-420", std::nullopt},
                                         DensityCase{"cjpeg-rgb", std::nullopt}),
                         [](const auto& info) { return std::to_string(info.index); });

}  // namespace
