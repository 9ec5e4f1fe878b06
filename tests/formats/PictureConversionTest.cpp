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
#include "formats/gif/GifFormat.h"
#include "formats/jpeg/JpegFormat.h"
#include "formats/png/PngFormat.h"
#include "formats/png/PngImage.h"
#include "formats/tiff/TiffFormat.h"
#include "formats/webp/WebpFormat.h"
#include "formats/webp/WebpImage.h"
#include "support/Exceptions.h"
#include "tests/bmp/BmpBuilder.h"
#include "tests/bmp/BmpTestFiles.h"
#include "tests/support/FileBytes.h"
#include "tests/support/Netpbm.h"
#include "tests/support/TiffSamples.h"

namespace formats {
namespace {

namespace fs = std::filesystem;

// Tests conversion from three sides. A table of refusals pairs a source file with a target format
// and the expected reason, an empty reason meaning that the conversion goes through. A second
// suite takes the fixture files through the formats of the table and compares converting before a
// move with converting after it, byte for byte. The remaining tests decode what was written and
// compare it with reference pictures and profiles, or question a format directly with exchange
// pictures made by hand. The message texts and folders come first because the case lists are put
// together from them.
const std::string kSixteenBits =
    "its samples have 16 bits, and a BMP file holds at most 8 bits a channel";
// Expected for WideMaskBmp, whose red has 20 bits, while PNG samples end at 16.
const std::string kWideMask =
    "a channel of its pixels has more than 16 bits, more than a PNG file holds";
// Worded as a limit of the program, not of the format: TIFF itself can describe deeper samples.
const std::string kWideMaskInTiff =
    "a channel of its pixels has more than 16 bits, more than Torvelle writes in a TIFF file";
// A tail that starts with a comma: each case puts before it what is transparent, such as "one
// colour is transparent".
const std::string kNoTiffTransparency =
    ", and a TIFF file holds transparency only as an alpha sample";
// Expected whatever the source is, even when a JPEG picture is to stay JPEG.
const std::string kNoJpeg =
    "Torvelle does not write JPEG files: scrambled pixels saved lossily can never be unscrambled "
    "exactly";

// Decoding takes two steps: ReadHeaders parses the bytes first, and Decode gets its result
// together with the same bytes.
std::unique_ptr<StoredPicture> Decoded(const PictureFormat& format,
                                       const std::vector<std::uint8_t>& file) {
    return format.Decode(file, format.ReadHeaders(file));
}

// A 32-bit BMP whose red channel has 20 bits: more than any PNG sample.
std::vector<std::uint8_t> WideMaskBmp() {
    bmp::testing::BmpFields fields;
    fields.Width = fields.Height = 2;
    fields.BitCount = 32;
    // Compression 3 is the bit field layout, in which the file states the mask of each channel
    // itself.
    fields.Compression = 3;
    // 20 bits of red, 6 of green and 6 of blue fill the 32 bits of a pixel without overlap.
    fields.Masks = {0xFFFFF000, 0x00000FC0, 0x0000003F};
    // Four bytes a pixel make rows of 8 bytes, already a multiple of four, so the rows need no
    // padding.
    fields.Pixels.assign(2 * 2 * 4, 0x5A);
    return bmp::testing::BuildBmp(fields);
}

std::string PngPath(const std::string& name) {
    return (fs::path(TORVELLE_TEST_DATA "/png") / name).string();
}

std::vector<std::uint8_t> PngFixture(const std::string& name) {
    return ReadBytes(PngPath(name));
}

const fs::path kJpegs = TORVELLE_TEST_DATA "/jpeg";

std::vector<std::uint8_t> JpegFixture(const std::string& name) {
    return ReadBytes(kJpegs / name);
}

const fs::path kWebps = TORVELLE_TEST_DATA "/webp";

std::vector<std::uint8_t> WebpFixture(const std::string& name) {
    return ReadBytes(kWebps / name);
}

// A middle clause: the cases put the picture's own trouble before it and, where something would
// change on reading back, that after it.
const std::string kWebpHolds = "a WebP file holds only 8-bit RGB or RGBA samples";
const fs::path kGifs = TORVELLE_TEST_DATA "/gif";

std::vector<std::uint8_t> GifFixture(const std::string& name) {
    return ReadBytes(kGifs / name);
}

// Left open at the end; each case adds the kind of pixel, such as "RGB colours" or "16-bit gray
// levels".
const std::string kGifHoldsPalettes =
    "a GIF file holds palette pictures of up to 256 colours only, and this picture's pixels are ";
// Plain gray of few bits would fit a palette, but reading it back would give a palette picture, so
// it is refused. Gray with alpha or with 16 bits gets the reason above instead.
const std::string kGifHoldsNoGray =
    "a GIF file holds palette pictures only, and a palette of this picture's grays would not come "
    "back as a gray picture";
// Expected for a palette with partial alpha; imagemagick-palette.png, with one clear entry and the
// rest opaque, is taken.
const std::string kGifHoldsOneClear =
    "a GIF file marks one palette entry fully transparent at most, and this picture's palette has "
    "partly transparent entries or several transparent ones";

const fs::path kTiffs = TORVELLE_TEST_DATA "/tiff";

std::vector<std::uint8_t> TiffFixture(const std::string& name) {
    return ReadBytes(kTiffs / name);
}

struct RefusalCase {
    const char* Name;
    // The bytes of the file, not its path: the test finds the format from the content alone.
    std::vector<std::uint8_t> File;
    // Not owned. It points to the format object the accessor returns, and the test compares this
    // address with the format of the converted picture.
    const PictureFormat* Target;
    std::string Why;  // empty: the conversion is taken
};

// GoogleTest finds this overload through the argument's namespace and uses it in failure messages;
// without it, it would dump the bytes of the struct.
void PrintTo(const RefusalCase& refusal, std::ostream* out) {
    *out << refusal.Name;
}

// The names become test names, so they must be unique and hold nothing but letters, digits and
// underscores. Refusals stand beside cases that are taken, to mark where the border runs: 16-bit
// RGB is refused for BMP yet stays PNG, and a palette with alpha is refused for TIFF while an
// opaque one is taken.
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
        {"Gray8ToWebp", PngFixture("gray8-12.png"), &WebpFormat(),
         "it is gray, and " + kWebpHolds + ": it would come back in colour"},
        {"GrayAlphaToWebp", PngFixture("graya8-14.png"), &WebpFormat(),
         "it is gray, and " + kWebpHolds + ": it would come back in colour"},
        {"GrayJpegToWebp", JpegFixture("pillow-gray.jpg"), &WebpFormat(),
         "it is gray, and " + kWebpHolds + ": it would come back in colour"},
        {"PaletteToWebp", PngFixture("pal8-21.png"), &WebpFormat(),
         "its colours are a palette's, and " + kWebpHolds +
             ": it would come back without its palette"},
        {"Rgba16ToWebp", PngFixture("rgba16-5.png"), &WebpFormat(),
         "its samples have 16 bits, and " + kWebpHolds},
        {"WideMaskToWebp", WideMaskBmp(), &WebpFormat(),
         "its samples have 20 bits, and " + kWebpHolds},
        {"Rgba8ToWebp", PngFixture("rgba8-17.png"), &WebpFormat(), ""},
        {"JpegToWebp", JpegFixture("pillow-420.jpg"), &WebpFormat(), ""},
        {"LossyWebpStaysWebp", WebpFixture("pillow-lossy.webp"), &WebpFormat(), ""},
        {"WebpToBmp", WebpFixture("cwebp-lossy-alpha.webp"), &BmpFormat(), ""},
        {"WebpToJpeg", WebpFixture("pillow-lossless.webp"), &JpegFormat(), kNoJpeg},
        {"RgbToGif", PngFixture("rgb8-15.png"), &GifFormat(), kGifHoldsPalettes + "RGB colours"},
        {"Rgba16ToGif", PngFixture("rgba16-5.png"), &GifFormat(),
         kGifHoldsPalettes + "16-bit RGB colours with alpha"},
        {"GrayAlphaToGif", PngFixture("graya8-14.png"), &GifFormat(),
         kGifHoldsPalettes + "gray levels with alpha"},
        {"Gray16ToGif", PngFixture("gray16-13.png"), &GifFormat(),
         kGifHoldsPalettes + "16-bit gray levels"},
        {"GrayToGif", PngFixture("gray2-10.png"), &GifFormat(), kGifHoldsNoGray},
        {"GrayJpegToGif", JpegFixture("pillow-gray.jpg"), &GifFormat(), kGifHoldsNoGray},
        {"PartlyClearPaletteToGif", PngFixture("pal2-19.png"), &GifFormat(), kGifHoldsOneClear},
        {"OneClearPaletteToGif", PngFixture("chunks/imagemagick-palette.png"), &GifFormat(), ""},
        {"BmpPaletteToGif", ReadBytes(TORVELLE_TEST_DATA "/cli/pal4-12.bmp"), &GifFormat(), ""},
        {"GifStaysGif", GifFixture("pillow-256-32x24.gif"), &GifFormat(), ""},
        {"GifToBmp", GifFixture("magick-transparent-16x16.gif"), &BmpFormat(), ""},
        {"GifToJpeg", GifFixture("pillow-2-19x17.gif"), &JpegFormat(), kNoJpeg},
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

// Holds no state; it gives TEST_P a suite of its own to which the cases are attached.
class Refusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Refusal, GivesTheReasonBeforeAnyWorkAndConvertingThrowsIt) {
    const RefusalCase& refusal = GetParam();
    std::unique_ptr<StoredPicture> picture = Decoded(FormatOfContent(refusal.File), refusal.File);
    // Asked before ConvertTo, which takes the picture over: after the std::move below there is
    // nothing left to ask.
    EXPECT_EQ(WhyNotWritableAs(*picture, *refusal.Target), refusal.Why);
    if (refusal.Why.empty()) {
        // Compares addresses, so the result must belong to the very format object the case names.
        EXPECT_EQ(&ConvertTo(std::move(picture), *refusal.Target).Picture->Format(),
                  refusal.Target);
        // The picture has been given away by now, and what follows expects a throw.
        return;
    }
    // A try block and not EXPECT_THROW, because the text is checked as well. An exception of
    // another type passes the handler by and is reported by GoogleTest as a failure.
    try {
        ConvertTo(std::move(picture), *refusal.Target);
        ADD_FAILURE() << "converted";
    } catch (const EInvalidGraphic& error) {
        // The reason is set between the format's title and a full stop, which is why the texts
        // above end without one.
        EXPECT_EQ(std::string(error.what()), "Cannot write the picture as " +
                                                 std::string(refusal.Target->Title()) + ": " +
                                                 refusal.Why + ".");
    }
}

// Names in place of running numbers let a single case be picked with a filter, and adding a case
// does not rename the others.
INSTANTIATE_TEST_SUITE_P(Cases, Refusal, ::testing::ValuesIn(RefusalCases()),
                         [](const auto& info) { return std::string(info.param.Name); });

// Every test picture of each format, square or not, compressed or not, at every depth (TIFF: one of
// each kind of layout).
std::vector<std::string> PictureFixtures() {
    std::vector<std::string> paths;
    // The iterator does not go down into subfolders, so the two folders inside "cli" are listed
    // themselves, and "png/bad" and "png/chunks" stay out.
    for (const fs::path& folder :
         {fs::path(TORVELLE_TEST_DATA "/png"), kJpegs, kWebps, kGifs,
          fs::path(TORVELLE_TEST_DATA "/cli"), fs::path(TORVELLE_TEST_DATA "/cli/shapes"),
          fs::path(TORVELLE_TEST_DATA "/cli/colour"), bmp::testing::DataDir() / "good"}) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string path = entry.path().string();
            try {
                // Loading decides whether a file belongs in the list. The picture is dropped, and
                // the path is added only if nothing was thrown.
                LoadPicture(path);
                paths.push_back(path);
            } catch (const std::exception&) {
                // damaged on purpose, or not a picture: nothing to convert
            }
        }
    }
    // TIFF files come from a chosen list, not from walking kTiffs like the other folders.
    const std::vector<std::string> tiffs = TiffSamples();
    paths.insert(paths.end(), tiffs.begin(), tiffs.end());
    // A directory is read in no set order; sorting keeps the order of the tests the same from run
    // to run.
    std::sort(paths.begin(), paths.end());
    return paths;
}

// Loads its own picture, since Move changes it in place and ConvertTo then takes it over. The
// permutation is built from the size of the source.
std::vector<std::uint8_t> MovedThenConverted(const std::string& path, const PictureFormat& target,
                                             std::uint64_t steps) {
    std::unique_ptr<StoredPicture> picture = LoadPicture(path);
    picture->Move(engine::ShearPermutation(picture->Width(), picture->Height(), {2, 1}, steps), 1);
    return ConvertTo(std::move(picture), target).Picture->Encode();
}

// The opposite order. Here the permutation is built from the size of the converted picture, so
// both functions move pixels alike only if the conversion keeps width and height.
std::vector<std::uint8_t> ConvertedThenMoved(const std::string& path, const PictureFormat& target,
                                             std::uint64_t steps) {
    std::unique_ptr<StoredPicture> picture = ConvertTo(LoadPicture(path), target).Picture;
    picture->Move(engine::ShearPermutation(picture->Width(), picture->Height(), {2, 1}, steps), 1);
    return picture->Encode();
}

// The parameter is a path and not a loaded picture, because each comparison uses up two fresh
// pictures.
class ConversionOfFixture : public ::testing::TestWithParam<std::string> {};

TEST_P(ConversionOfFixture, CommutesWithMovingThePixels) {
    // The targets come from the format table, so a format added there is covered without a change
    // here. The picture's own format is among them.
    for (const PictureFormat* target : Formats()) {
        // Loaded only to ask whether the target can hold it; the two functions compared below load
        // the file again.
        const std::unique_ptr<StoredPicture> picture = LoadPicture(GetParam());
        if (!WhyNotWritableAs(*picture, *target).empty()) {
            continue;  // refused before any work: the refusal cases above
        }
        SCOPED_TRACE(std::string(target->Name()));
        for (std::uint64_t steps : {0u, 1u, 5u}) {
            // Encoded files are compared, not just pixels, so palette, transparency and whatever
            // else is written must agree as well.
            EXPECT_EQ(ConvertedThenMoved(GetParam(), *target, steps),
                      MovedThenConverted(GetParam(), *target, steps))
                << steps << " steps";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Files, ConversionOfFixture, ::testing::ValuesIn(PictureFixtures()),
                         [](const auto& info) {
                             // The folder goes into the name because files in different folders
                             // may share a file name, and GoogleTest needs unique names.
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
    // Orientation 6 is a quarter turn, so the stored picture is 33 wide and 21 high and its sides
    // swap.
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
    // The file is loaded afresh for each target, since ConvertTo takes the picture over.
    const png::Image written =
        png::Decode(ConvertTo(LoadPicture((kJpegs / "pillow-icc.jpg").string()), PngFormat())
                        .Picture->Encode());
    ASSERT_TRUE(written.Icc.has_value());
    EXPECT_TRUE(written.Icc->Profile == profile);
    const bmp::Image asBmp =
        bmp::Decode(ConvertTo(LoadPicture((kJpegs / "pillow-icc.jpg").string()), BmpFormat())
                        .Picture->Encode());
    // Stops the test when the BMP has no colour description, as the next line reads through the
    // optional.
    ASSERT_TRUE(asBmp.Colour.has_value());
    EXPECT_TRUE(asBmp.Colour->Profile == profile);
}

TEST(JpegConversion, GrayStaysGray) {
    const png::Image written =
        png::Decode(ConvertTo(LoadPicture((kJpegs / "pillow-gray.jpg").string()), PngFormat())
                        .Picture->Encode());
    // The samples must not be widened to RGB on the way; the reference is a gray map with one
    // sample a pixel.
    EXPECT_EQ(written.Colour, png::ColourType::Gray);
    EXPECT_TRUE(written.Pixels == ReadNetpbm(kJpegs / "pillow-gray.pgm").Samples);
    // No density may be made up: this result must have none, unlike the picture with 150 by 300
    // dots per inch above.
    EXPECT_FALSE(written.Physical.has_value());
}

// A WebP picture written as PNG is the picture Pillow decodes, alpha and profile with it; its
// EXIF and XMP are told as left behind.
TEST(WebpConversion, WritesAsPngThePixelsPillowDecodesAndTheProfile) {
    // The whole conversion is kept, since both its messages and its picture are checked.
    Conversion converted =
        ConvertTo(LoadPicture((kWebps / "webpmux-icc-exif-xmp.webp").string()), PngFormat());
    // The profile is missing from this message because it is carried, as the last check of the
    // test confirms.
    EXPECT_EQ(converted.Losses, std::vector<std::string>{
                                    "the WebP's EXIF and XMP chunks: PNG has no place for them"});
    const png::Image written = png::Decode(converted.Picture->Encode());
    const png::Image pillow = png::Decode(ReadBytes(kWebps / "webpmux-icc-exif-xmp.png"));
    EXPECT_EQ(written.Colour, png::ColourType::Rgba);
    EXPECT_TRUE(written.Pixels == pillow.Pixels);
    ASSERT_TRUE(written.Icc.has_value());
    EXPECT_TRUE(written.Icc->Profile == ReadBytes(kJpegs / "lcms-srgb.icc"));
}

// A colour key becomes alpha: the pixels of the key's colour, and only they, are transparent.
TEST(WebpConversion, APngColourKeyBecomesAlpha) {
    const png::Image source = png::Decode(PngFixture("rgb8-trns-6.png"));
    // The loop below reads the key through this optional, so the test cannot go on without it.
    ASSERT_TRUE(source.Transparent.has_value());
    const webp::Image written = webp::Decode(
        ConvertTo(LoadPicture((fs::path(TORVELLE_TEST_DATA "/png") / "rgb8-trns-6.png").string()),
                  WebpFormat())
            .Picture->Encode());
    ASSERT_TRUE(written.HasAlpha);
    // Three samples a pixel become four. Fixing the size first keeps the loop within
    // written.Pixels.
    ASSERT_EQ(written.Pixels.size(), source.Pixels.size() / 3 * 4);
    // Counts the pixels of the key's colour, so that the test cannot pass on a picture without
    // one, where alpha 0 would never be tried.
    int hidden = 0;
    for (std::size_t pixel = 0; pixel < source.Pixels.size() / 3; ++pixel) {
        const std::uint8_t* rgb = &source.Pixels[pixel * 3];
        const std::uint8_t* rgba = &written.Pixels[pixel * 4];
        // All three channels must match; a pixel that shares only the key's red stays opaque.
        const bool key = rgb[0] == source.Transparent->Red && rgb[1] == source.Transparent->Green &&
                         rgb[2] == source.Transparent->Blue;
        // The colour has to survive under alpha 0 too: a clear pixel keeps its red, green and
        // blue.
        EXPECT_TRUE(std::equal(rgb, rgb + 3, rgba)) << pixel;
        EXPECT_EQ(rgba[3], key ? 0 : 255) << pixel;
        hidden += key ? 1 : 0;
    }
    EXPECT_GT(hidden, 0);
}

struct WebpLossCase {
    const char* Name;
    ExchangePicture Picture;
    std::vector<std::string> Losses;
};

void PrintTo(const WebpLossCase& loss, std::ostream* out) {
    *out << loss.Name;
}

// Leaves size and samples at their defaults: the cases only ask LeftOutOf, whose expected messages
// depend on the colour description and the resolution.
ExchangePicture WithColour(ColourDescription colour,
                           std::optional<PixelsPerMetre> resolution = std::nullopt) {
    ExchangePicture picture;
    picture.Colour = std::move(colour);
    picture.Resolution = resolution;
    return picture;
}

std::vector<WebpLossCase> WebpLossCases() {
    // Three bytes stand for a profile, as the expected messages turn on its presence and not on
    // its content.
    const std::vector<std::uint8_t> profile = {1, 2, 3};
    ColourDescription srgb;
    srgb.Srgb = true;
    srgb.Gamma = 0.45455;
    // Copied before the profile is added, so srgb itself stays without one for its own case.
    ColourDescription srgbAndProfile = srgb;
    srgbAndProfile.IccProfile = profile;
    ColourDescription calibrated;
    calibrated.Gamma = 0.5;
    // White point, then red, green and blue: the values of the sRGB standard, here given without
    // the sRGB flag.
    calibrated.Chromaticities = Primaries{{0.3127, 0.329}, {0.64, 0.33}, {0.3, 0.6}, {0.15, 0.06}};
    ColourDescription profiled = calibrated;
    profiled.IccProfile = profile;
    // Unlike GIF, WebP tells of sRGB even beside a profile, and gives gamma and chromaticities a
    // message each, the gamma with its value. A profile beside gamma and chromaticities leaves
    // nothing to tell, and a gamma beside sRGB is again not named.
    return {
        {"Nothing", WithColour({}), {}},
        {"Profile", WithColour(profiled), {}},
        {"Srgb", WithColour(srgb), {"the PNG's sRGB colour space: WebP holds an ICC profile only"}},
        {"SrgbBesideAProfile",
         WithColour(srgbAndProfile),
         {"the PNG's sRGB colour space: WebP holds one colour space, and keeps the ICC profile"}},
        {"GammaAndChromaticities",
         WithColour(calibrated),
         {"the PNG's gamma of 0.5: WebP holds an ICC profile only",
          "the PNG's chromaticities: WebP holds an ICC profile only"}},
        {"Resolution",
         WithColour({}, PixelsPerMetre{2835, 5670}),
         {"the PNG's resolution (2835 x 5670 pixels per metre): WebP has no place for it"}},
    };
}

class WebpLosses : public ::testing::TestWithParam<WebpLossCase> {};

TEST_P(WebpLosses, NameWhatAWebpFileHasNoPlaceFor) {
    // "PNG" is the name of the source format, which the messages quote as "the PNG's".
    EXPECT_EQ(WebpFormat().LeftOutOf(GetParam().Picture, "PNG"), GetParam().Losses);
}

INSTANTIATE_TEST_SUITE_P(Cases, WebpLosses, ::testing::ValuesIn(WebpLossCases()),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(WebpConversion, APictureWiderThanAWebpFileHoldsIsRefused) {
    ExchangePicture wide;
    // One more than the 16383 a WebP side can have, the largest number that fits 14 bits.
    wide.Width = 16384;
    wide.Height = 1;
    // Samples for the full width, three a pixel, leave the width as the only reason to refuse.
    wide.Samples.assign(16384 * 3, 0);
    try {
        WebpFormat().FromExchange(std::move(wide));
        ADD_FAILURE() << "taken";
    } catch (const EInvalidGraphic& error) {
        // Compares the text; EXPECT_EQ on two C strings would compare their addresses.
        EXPECT_STREQ(error.what(),
                     "Cannot write the picture as WebP: it is 16384 x 1 pixels, and a WebP file "
                     "holds at most 16383 pixels a side.");
    }
}

// A palette picture's shape tells how its entries are transparent, so that a format holding one
// fully transparent entry at most can refuse the others before any work.
TEST(PaletteShape, TellsHowTheEntriesAreTransparent) {
    struct Case {
        const char* File;  // under tests/data/png
        PaletteAlpha Expected;
    };
    for (const Case& palette :
         {Case{"pal1-18.png", PaletteAlpha::Opaque},
          Case{"chunks/imagemagick-palette.png", PaletteAlpha::OneClear},  // entry 0 clear
          Case{"pal2-19.png", PaletteAlpha::Varied},                       // 0 and 128
          Case{"chunks/reordered-palette.png", PaletteAlpha::Varied}}) {   // 0, 64, 255, 128
        // Read from the shape of the loaded picture, with no conversion involved.
        EXPECT_EQ(LoadPicture(PngPath(palette.File))->Shape().Alphas, palette.Expected)
            << palette.File;
    }
    // One 0 among values of 255 is what a GIF file can mark, wherever in the palette it stands.
    EXPECT_EQ(PaletteAlphaOf(std::vector<std::uint8_t>{255, 0, 255}), PaletteAlpha::OneClear);
    // Two clear entries count as Varied though none is partly transparent, since only one can be
    // marked.
    EXPECT_EQ(PaletteAlphaOf(std::vector<std::uint8_t>{0, 0}), PaletteAlpha::Varied);
    // A single value of 254 is already partial alpha, so nearly opaque does not pass as opaque.
    EXPECT_EQ(PaletteAlphaOf(std::vector<std::uint8_t>{255, 254}), PaletteAlpha::Varied);
    // An empty list means that no entry has an alpha value, so all of them are opaque.
    EXPECT_EQ(PaletteAlphaOf({}), PaletteAlpha::Opaque);
}

}  // namespace
}  // namespace formats
