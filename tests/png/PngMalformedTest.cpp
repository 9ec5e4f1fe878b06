// Damaged, cut and lying files are refused with a message, and a picture larger than the cap is
// refused before its memory is asked for.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "formats/png/PngErrors.h"
#include "formats/png/PngImage.h"
#include "tests/support/FileBytes.h"
#include "tests/support/LargestAllocation.h"
#include "tests/support/PngFixtures.h"

namespace {

// A bad file and a piece of the message it must be refused with. Says is looked for anywhere in
// the message, so the wording around it may change freely.
struct MalformedCase {
    const char* Name;
    const char* File;  // under tests/data/png
    const char* Says;
};

// Found by gtest through the type's namespace, so it must stay beside the struct; without it a
// failure would print the struct as raw bytes.
void PrintTo(const MalformedCase& malformed, std::ostream* out) {
    *out << malformed.Name;
}

class PngMalformed : public testing::TestWithParam<MalformedCase> {};

TEST_P(PngMalformed, IsRefusedWithAMessage) {
    const auto file = ReadBytes(PngFixturePath(GetParam().File));
    // Caught by hand because the message matters as well as the type. An exception that is not a
    // png::Error passes this handler and gtest reports it as a failure.
    try {
        png::Decode(file);
        FAIL() << "decoded";
    } catch (const png::Error& error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().Says), std::string::npos)
            << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, PngMalformed,
    testing::Values(MalformedCase{"Truncated", "bad/truncated.png", "ends before its picture does"},
                    MalformedCase{"DamagedPixelData", "bad/bad-crc.png", "checksum"},
                    MalformedCase{"OverThePixelCap", "bad/huge-claim.png",
                                  "more than this program accepts"},
                    MalformedCase{"NoPixelData", "bad/headers-only-16384.png", "too short to hold"},
                    MalformedCase{"IndexPastThePalette", "bad/index-past-palette.png",
                                  "names palette entry 5, but its palette has 3 entries"},
                    MalformedCase{"NotAPng", "../cli/rgb24-20.bmp", "not a PNG file"},
                    // The library would give the first frame alone; the others would be lost.
                    MalformedCase{"Animated", "bad/animated.png",
                                  "an animation of 3 frames (APNG); Torvelle takes still "
                                  "pictures only"}),
    [](const auto& info) { return std::string(info.param.Name); });

std::vector<std::uint8_t> FixtureBytes(const std::string& name) {
    return ReadBytes(PngFixturePath(name));
}

TEST(PngHeaders, TellTheSizeFromTheFirstBytesAlone) {
    auto file = FixtureBytes("bad/headers-only-16384.png");
    // Cut to exactly the bytes ReadHeaders needs; one byte fewer is refused, as a test below
    // shows.
    file.resize(png::kHeadersBytes);
    const png::HeaderSummary headers = png::ReadHeaders(file);
    EXPECT_EQ(headers.Width, 16384u);
    EXPECT_EQ(headers.Height, 16384u);
    EXPECT_EQ(headers.Colour, png::ColourType::Rgb);
}

TEST(PngHeaders, ADamagedHeaderIsRefusedByItsChecksum) {
    auto file = FixtureBytes("rgb8-15.png");
    // The width fills bytes 16 to 19, after the 8-byte signature and the length and type of IHDR,
    // high byte first. Flipping this bit turns 15 into 65551, a width legal in itself, so the
    // checksum is what gives the damage away.
    file[17] ^= 0x01;  // the width
    EXPECT_THROW(png::ReadHeaders(file), png::Error);
    EXPECT_THROW(png::Decode(file), png::Error);
}

TEST(PngHeaders, AFileCutWithinItsHeaderIsRefused) {
    auto file = FixtureBytes("rgb8-15.png");
    file.resize(png::kHeadersBytes - 1);
    EXPECT_THROW(png::ReadHeaders(file), png::Error);
}

TEST(PngCap, APictureOverTheCapIsNeverAllocated) {
    const auto file = FixtureBytes("rgb8-15.png");
    // Reset only after the file is read, so that the buffer holding the file is not counted.
    largest_allocation::Reset();
    // The cap counts pixels and is inclusive: the picture has 225, so 224 refuses it and 225 lets
    // it through.
    EXPECT_THROW(png::Decode(file, 15 * 15 - 1), png::Error);
    EXPECT_LT(largest_allocation::Bytes(), std::size_t{4096});
    EXPECT_NO_THROW(png::Decode(file, 15 * 15));
}

// 33 bytes that claim 16384 x 16384 pixels, within the cap: the 800 MB of rows are not asked for.
TEST(PngCap, RowsAFileIsTooShortToHoldAreNeverAllocated) {
    const auto file = FixtureBytes("bad/headers-only-16384.png");
    largest_allocation::Reset();
    EXPECT_THROW(png::Decode(file), png::Error);
    // The rows would take 16384 x 16384 x 3 = 805306368 bytes, so a limit of 4096 leaves no doubt
    // whether they were asked for.
    EXPECT_LT(largest_allocation::Bytes(), std::size_t{4096});
}

// One way to spoil a picture that could be written. Spoil is a plain function pointer, so the
// lambdas in the table cannot capture anything.
struct UnwritableCase {
    const char* Name;
    void (*Spoil)(png::Image&);
};

void PrintTo(const UnwritableCase& unwritable, std::ostream* out) {
    *out << unwritable.Name;
}

class PngUnwritable : public testing::TestWithParam<UnwritableCase> {};

TEST_P(PngUnwritable, IsRefusedByTheWriter) {
    // Decoded afresh for each case, so the one change made by Spoil is the only reason for the
    // refusal.
    png::Image image = png::Decode(FixtureBytes("pal2-19.png"));
    GetParam().Spoil(image);
    EXPECT_THROW(png::Encode(image), png::EUnwritable);
}

// The picture has two bits a pixel, so 3 is the largest value and 4 the first that does not fit.
// Palette pictures go up to 8 bits, which rules out 16. The keyword case relies on the fixture
// carrying a text.
INSTANTIATE_TEST_SUITE_P(
    Images, PngUnwritable,
    testing::Values(
        UnwritableCase{"PixelMissing", [](png::Image& image) { image.Pixels.pop_back(); }},
        UnwritableCase{"ValueWiderThanTheDepth", [](png::Image& image) { image.Pixels[0] = 4; }},
        UnwritableCase{"IndexPastThePalette",
                       [](png::Image& image) {
                           // Entries 0 and 1 stay, so a pixel of value 2 or 3 now points past the
                           // palette although it still fits the depth.
                           image.Palette.erase(image.Palette.begin() + 2, image.Palette.end());
                       }},
        UnwritableCase{"NoPalette", [](png::Image& image) { image.Palette.clear(); }},
        UnwritableCase{"DepthTheColourTypeLacks", [](png::Image& image) { image.BitDepth = 16; }},
        UnwritableCase{"EmptyKeyword", [](png::Image& image) { image.Texts[0].Keyword.clear(); }}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
