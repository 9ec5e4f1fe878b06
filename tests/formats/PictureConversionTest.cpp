// Conversions go through the table's entries and the exchange form: a picture another format
// cannot hold exactly is refused with the reason, in the same words as ever, and a conversion
// changes no pixel, so converting before moving the pixels writes what converting after did.
#include "formats/PictureConversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/permutation/ShearPermutation.h"
#include "formats/FormatTable.h"
#include "formats/PictureFile.h"
#include "formats/bmp/BmpFormat.h"
#include "formats/bmp/BmpImage.h"
#include "formats/jpeg/JpegFormat.h"
#include "formats/png/PngFormat.h"
#include "formats/png/PngImage.h"
#include "formats/tiff/TiffFormat.h"
#include "support/Exceptions.h"
#include "tests/bmp/BmpBuilder.h"
#include "tests/bmp/BmpTestFiles.h"
#include "tests/support/FileBytes.h"
#include "tests/support/Netpbm.h"
#include "tests/support/TiffSamples.h"

namespace formats {
namespace {

namespace fs = std::filesystem;

const std::string kSixteenBits =
    "its samples have 16 bits, and a BMP file holds at most 8 bits a channel";
const std::string kWideMask =
    "a channel of its pixels has more than 16 bits, more than a PNG file holds";
const std::string kWideMaskInTiff =
    "a channel of its pixels has more than 16 bits, more than Torvelle writes in a TIFF file";
const std::string kNoTiffTransparency =
    ", and a TIFF file holds transparency only as an alpha sample";
const std::string kNoJpeg =
    "Torvelle does not write JPEG files: scrambled pixels saved lossily can never be unscrambled "
    "exactly";

std::unique_ptr<StoredPicture> Decoded(const PictureFormat& format,
                                       const std::vector<std::uint8_t>& file) {
    return format.Decode(file, format.ReadHeaders(file));
}

// A 32-bit BMP whose red channel has 20 bits: more than any PNG sample.
std::vector<std::uint8_t> WideMaskBmp() {
    bmp::testing::BmpFields fields;
    fields.Width = fields.Height = 2;
    fields.BitCount = 32;
    fields.Compression = 3;
    fields.Masks = {0xFFFFF000, 0x00000FC0, 0x0000003F};
    fields.Pixels.assign(2 * 2 * 4, 0x5A);
    return bmp::testing::BuildBmp(fields);
}

std::vector<std::uint8_t> PngFixture(const std::string& name) {
    return ReadBytes(fs::path(TORVELLE_TEST_DATA "/png") / name);
}

const fs::path kJpegs = TORVELLE_TEST_DATA "/jpeg";

std::vector<std::uint8_t> JpegFixture(const std::string& name) {
    return ReadBytes(kJpegs / name);
}

const fs::path kTiffs = TORVELLE_TEST_DATA "/tiff";

std::vector<std::uint8_t> TiffFixture(const std::string& name) {
    return ReadBytes(kTiffs / name);
}

struct RefusalCase {
    const char* Name;
    std::vector<std::uint8_t> File;
    const PictureFormat* Target;
    std::string Why;  // empty: the conversion is taken
};

void PrintTo(const RefusalCase& refusal, std::ostream* out) {
    *out << refusal.Name;
}

std::vector<RefusalCase> RefusalCases() {
    return {
        {"Rgb16ToBmp", PngFixture("rgb16-16.png"), &BmpFormat(), kSixteenBits},
        {"Gray16ToBmp", PngFixture("gray16-13.png"), &BmpFormat(), kSixteenBits},
        {"Rgba16ToBmp", PngFixture("rgba16-5.png"), &BmpFormat(), kSixteenBits},
        {"Rgb16StaysPng", PngFixture("rgb16-16.png"), &PngFormat(), ""},
        {"Rgba8ToBmp", PngFixture("rgba8-17.png"), &BmpFormat(), ""},
        {"Gray2ToBmp", PngFixture("gray2-10.png"), &BmpFormat(), ""},
        {"WideMaskToPng", WideMaskBmp(), &PngFormat(), kWideMask},
        {"WideMaskStaysBmp", WideMaskBmp(), &BmpFormat(), ""},
        {"JpegToPng", JpegFixture("pillow-420.jpg"), &PngFormat(), ""},
        {"GrayJpegToBmp", JpegFixture("pillow-gray.jpg"), &BmpFormat(), ""},
        {"JpegStaysJpeg", JpegFixture("pillow-420.jpg"), &JpegFormat(), kNoJpeg},
        {"PngToJpeg", PngFixture("rgb8-15.png"), &JpegFormat(), kNoJpeg},
        {"BmpToJpeg", WideMaskBmp(), &JpegFormat(), kNoJpeg},
        {"Rgb16TiffToPng", TiffFixture("magick-rgb16.tif"), &PngFormat(), ""},
        {"Rgb16TiffToBmp", TiffFixture("magick-rgb16.tif"), &BmpFormat(), kSixteenBits},
        {"TiffToJpeg", TiffFixture("pillow-rgb8.tif"), &JpegFormat(), kNoJpeg},
        {"Gray16PngToTiff", PngFixture("gray16-13.png"), &TiffFormat(), ""},
        {"JpegToTiff", JpegFixture("pillow-420.jpg"), &TiffFormat(), ""},
        {"WideMaskToTiff", WideMaskBmp(), &TiffFormat(), kWideMaskInTiff},
        {"TransparentPaletteToTiff", PngFixture("pal4-20.png"), &TiffFormat(),
         "its palette gives colours transparency" + kNoTiffTransparency},
        {"OpaquePaletteToTiff", PngFixture("pal8-21.png"), &TiffFormat(), ""},
        {"GrayKeyToTiff", PngFixture("gray8-trns-7.png"), &TiffFormat(),
         "one gray level is transparent" + kNoTiffTransparency},
        {"RgbKeyToTiff", PngFixture("rgb8-trns-6.png"), &TiffFormat(),
         "one colour is transparent" + kNoTiffTransparency},
    };
}

class Refusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Refusal, GivesTheReasonBeforeAnyWorkAndConvertingThrowsIt) {
    const RefusalCase& refusal = GetParam();
    std::unique_ptr<StoredPicture> picture = Decoded(FormatOfContent(refusal.File), refusal.File);
    EXPECT_EQ(WhyNotWritableAs(*picture, *refusal.Target), refusal.Why);
    if (refusal.Why.empty()) {
        EXPECT_EQ(&ConvertTo(std::move(picture), *refusal.Target).Picture->Format(),
                  refusal.Target);
        return;
    }
    try {
        ConvertTo(std::move(picture), *refusal.Target);
        ADD_FAILURE() << "converted";
    } catch (const EInvalidGraphic& error) {
        EXPECT_EQ(std::string(error.what()), "Cannot write the picture as " +
                                                 std::string(refusal.Target->Title()) + ": " +
                                                 refusal.Why + ".");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Refusal, ::testing::ValuesIn(RefusalCases()),
                         [](const auto& info) { return std::string(info.param.Name); });

// Every test picture of each format, square or not, compressed or not, at every depth (TIFF: one of
// each kind of layout).
std::vector<std::string> PictureFixtures() {
    std::vector<std::string> paths;
    for (const fs::path& folder :
         {fs::path(TORVELLE_TEST_DATA "/png"), kJpegs, fs::path(TORVELLE_TEST_DATA "/cli"),
          fs::path(TORVELLE_TEST_DATA "/cli/shapes"), fs::path(TORVELLE_TEST_DATA "/cli/colour"),
          bmp::testing::DataDir() / "good"}) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string path = entry.path().string();
            try {
                LoadPicture(path);
                paths.push_back(path);
            } catch (const std::exception&) {
                // damaged on purpose, or not a picture: nothing to convert
            }
        }
    }
    const std::vector<std::string> tiffs = TiffSamples();
    paths.insert(paths.end(), tiffs.begin(), tiffs.end());
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::vector<std::uint8_t> MovedThenConverted(const std::string& path, const PictureFormat& target,
                                             std::uint64_t steps) {
    std::unique_ptr<StoredPicture> picture = LoadPicture(path);
    picture->Move(engine::ShearPermutation(picture->Width(), picture->Height(), {2, 1}, steps), 1);
    return ConvertTo(std::move(picture), target).Picture->Encode();
}

std::vector<std::uint8_t> ConvertedThenMoved(const std::string& path, const PictureFormat& target,
                                             std::uint64_t steps) {
    std::unique_ptr<StoredPicture> picture = ConvertTo(LoadPicture(path), target).Picture;
    picture->Move(engine::ShearPermutation(picture->Width(), picture->Height(), {2, 1}, steps), 1);
    return picture->Encode();
}

class ConversionOfFixture : public ::testing::TestWithParam<std::string> {};

TEST_P(ConversionOfFixture, CommutesWithMovingThePixels) {
    for (const PictureFormat* target : Formats()) {
        const std::unique_ptr<StoredPicture> picture = LoadPicture(GetParam());
        if (!WhyNotWritableAs(*picture, *target).empty()) {
            continue;  // refused before any work: the refusal cases above
        }
        SCOPED_TRACE(std::string(target->Name()));
        for (std::uint64_t steps : {0u, 1u, 5u}) {
            EXPECT_EQ(ConvertedThenMoved(GetParam(), *target, steps),
                      MovedThenConverted(GetParam(), *target, steps))
                << steps << " steps";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Files, ConversionOfFixture, ::testing::ValuesIn(PictureFixtures()),
                         [](const auto& info) {
                             const fs::path path(info.param);
                             return bmp::testing::CaseName(
                                 (path.parent_path().filename() / path.filename()).string());
                         });

// A JPEG picture written as PNG is the picture Pillow decodes, upright, with the JFIF density in
// pixels per metre.
TEST(JpegConversion, WritesAsPngThePixelsPillowDecodesAndTheDensity) {
    std::unique_ptr<StoredPicture> picture =
        LoadPicture((kJpegs / "pillow-orientation-6-dpi.jpg").string());
    const png::Image written =
        png::Decode(ConvertTo(std::move(picture), PngFormat()).Picture->Encode());
    const NetpbmPicture pillow = ReadNetpbm(kJpegs / "pillow-orientation-6-dpi.ppm");
    EXPECT_EQ(written.Width, 21u);
    EXPECT_EQ(written.Height, 33u);
    EXPECT_EQ(written.Colour, png::ColourType::Rgb);
    EXPECT_EQ(written.BitDepth, 8);
    EXPECT_TRUE(written.Pixels == pillow.Samples);
    ASSERT_TRUE(written.Physical.has_value());
    // Upright, 150 dots per inch across and 300 down.
    EXPECT_EQ(*written.Physical, (png::PhysicalSize{5906, 11811, 1}));
}

// The profile a JPEG embeds (in APP2 markers) becomes the PNG's iCCP, and the BMP's profile.
TEST(JpegConversion, KeepsItsColourProfile) {
    const std::vector<std::uint8_t> profile = ReadBytes(kJpegs / "lcms-srgb.icc");
    const png::Image written =
        png::Decode(ConvertTo(LoadPicture((kJpegs / "pillow-icc.jpg").string()), PngFormat())
                        .Picture->Encode());
    ASSERT_TRUE(written.Icc.has_value());
    EXPECT_TRUE(written.Icc->Profile == profile);
    const bmp::Image asBmp =
        bmp::Decode(ConvertTo(LoadPicture((kJpegs / "pillow-icc.jpg").string()), BmpFormat())
                        .Picture->Encode());
    ASSERT_TRUE(asBmp.Colour.has_value());
    EXPECT_TRUE(asBmp.Colour->Profile == profile);
}

TEST(JpegConversion, GrayStaysGray) {
    const png::Image written =
        png::Decode(ConvertTo(LoadPicture((kJpegs / "pillow-gray.jpg").string()), PngFormat())
                        .Picture->Encode());
    EXPECT_EQ(written.Colour, png::ColourType::Gray);
    EXPECT_TRUE(written.Pixels == ReadNetpbm(kJpegs / "pillow-gray.pgm").Samples);
    EXPECT_FALSE(written.Physical.has_value());
}

}  // namespace
}  // namespace formats
