// How the colours are meant, through the real program: a conversion between BMP and PNG carries
// the colour description where the other format has a place for it (read back by the program's
// own readers, and the BMP headers byte by byte), changes no pixel, and says on standard error
// what it leaves out, writing the file all the same. Nothing is said when nothing is lost.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "formats/bmp/BmpImage.h"
#include "formats/bmp/ChannelShape.h"
#include "formats/png/PngImage.h"
#include "support/LittleEndian.h"
#include "tests/cli/CliRunner.h"
#include "tests/support/FileBytes.h"

namespace {

namespace fs = std::filesystem;
using little_endian::U32;

// The name may lead out of the colour folder: one case uses "../../png/chunks/carried.png".
std::string Colour(const std::string& name) {
    return TestPicture("colour/" + name);
}

// Goes by the first bytes and not the extension, so an output written in the wrong format is still
// read as what it is.
bool IsPng(const std::string& file) {
    return png::HasPngSignature(ReadBytes(file));
}

// Every pixel as 0xAARRGGBB, read by the program's own readers: the BMP as its stored values show,
// the PNG from its samples (8 bits, RGB, RGBA or a palette with its alphas).
std::vector<std::uint32_t> Pixels(const std::string& file) {
    std::vector<std::uint32_t> pixels;
    if (!IsPng(file)) {
        const bmp::Image image = DecodeFile(file);
        const auto alpha = bmp::detail::ChannelShape::Of(image.Masks.Alpha);
        for (std::uint32_t value : image.Values) {
            // A BMP without alpha bits counts as opaque, just as a PNG without alpha does below.
            // Without this shared default, an RGB picture would differ from its own conversion.
            const std::uint32_t opacity = alpha.Bits > 0 ? alpha.Widen(value) : 255;
            pixels.push_back(opacity << 24 | bmp::RgbOfValue(image, value));
        }
        return pixels;
    }
    const png::Image image = png::Decode(ReadBytes(file));
    const auto bytes = static_cast<std::size_t>(png::BytesPerPixel(image));
    // Fits only the kinds of PNG named above: outside a palette, four bytes are taken as RGBA and
    // everything else as three colour bytes. A greyscale or 16-bit fixture would need a branch of
    // its own.
    for (std::size_t at = 0; at < image.Pixels.size(); at += bytes) {
        const std::uint8_t* p = &image.Pixels[at];
        if (image.Colour == png::ColourType::Palette) {
            const png::PaletteEntry& entry = image.Palette.at(p[0]);
            // The two arms have no common lvalue, so the result is a temporary vector, which the
            // reference keeps alive to the end of the block.
            const auto& alphas =
                image.Transparent ? image.Transparent->PaletteAlpha : std::vector<std::uint8_t>{};
            // A PNG may list fewer alphas than palette entries, and the entries past the list are
            // opaque: with two alphas, index 5 gives 255.
            const std::uint32_t opacity = p[0] < alphas.size() ? alphas[p[0]] : 255;
            pixels.push_back(opacity << 24 | std::uint32_t{entry.Red} << 16 |
                             std::uint32_t{entry.Green} << 8 | entry.Blue);
        } else {
            const std::uint32_t opacity = bytes == 4 ? p[3] : 255;
            pixels.push_back(opacity << 24 | std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 |
                             p[2]);
        }
    }
    return pixels;
}

png::Image ReadPng(const std::string& file) {
    return png::Decode(ReadBytes(file));
}

// The fields of a BMP file's bitmap header, which starts after the 14-byte file header.
std::uint32_t HeaderField(const std::vector<std::uint8_t>& bmp, std::size_t at) {
    return U32(bmp, 14 + at);
}

// These count from the start of the bitmap header. A 40-byte header ends before the alpha mask, so
// the later offsets would land in the palette or the pixels there; check the size before trusting
// them.
constexpr std::size_t kSizeAt = 0, kCompressionAt = 16, kAlphaMaskAt = 52, kTypeAt = 56;
// The three gammas take 4 bytes each, from 96 to 107, which ends a version 4 header. The intent
// and the profile fields exist only in version 5.
constexpr std::size_t kGammaAt = 96, kIntentAt = 108, kProfileOffsetAt = 112, kProfileSizeAt = 116;

// The size is checked along with the two values because 124 bytes is what makes the intent field
// exist at all.
void ExpectVersion5(const std::vector<std::uint8_t>& bmp, std::uint32_t type,
                    std::uint32_t intent) {
    EXPECT_EQ(HeaderField(bmp, kSizeAt), 124u);
    EXPECT_EQ(HeaderField(bmp, kTypeAt), type);
    EXPECT_EQ(HeaderField(bmp, kIntentAt), intent);
}

// The chromaticity an endpoint stands for, worked out from the header's numbers.
std::pair<double, double> Chromaticity(double x, double y, double z) {
    // Dividing by the sum cancels any common scale, so fixed-point numbers can be passed as they
    // are stored: 1, 1, 2 and 10, 10, 20 both give 0.25, 0.25.
    return {x / (x + y + z), y / (x + y + z)};
}

// One conversion and what must come of it. The extension of Output chooses the target format, and
// an empty Losses means that standard error must stay empty. Check looks at what is particular to
// the case, after the test body has made the comparisons common to all of them.
struct ColourCase {
    const char* Name;
    const char* Input;  // under tests/data/cli/colour, or a path
    const char* Output;
    std::vector<std::string> Losses;  // each told as a warning line, in this order
    std::function<void(const std::string& input, const std::string& output)> Check;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ColourCase. Without it, a failure would print the struct as raw bytes.
void PrintTo(const ColourCase& colourCase, std::ostream* out) {
    *out << colourCase.Name;
}

// The cases run from PNG to BMP first, then from BMP to PNG, and end with two that keep their
// format and so must lose nothing.
std::vector<ColourCase> Cases() {
    return {
        {"IccpBecomesAnEmbeddedProfileWithTheAlphaMask",
         "pil-iccp.png",
         "out.bmp",
         {},
         [](const std::string& input, const std::string& output) {
             const std::vector<std::uint8_t> bmp = ReadBytes(output);
             ExpectVersion5(bmp, bmp::kEmbeddedProfile, bmp::kIntentImages);
             // Compression 3 is BI_BITFIELDS, under which the header's masks say where each
             // channel lies. Here alpha has the top byte.
             EXPECT_EQ(HeaderField(bmp, kCompressionAt), 3u);
             EXPECT_EQ(HeaderField(bmp, kAlphaMaskAt), 0xFF000000u);
             // The profile follows the pixels; its offset counts from the bitmap header.
             const std::vector<std::uint8_t> profile = ReadPng(input).Icc.value().Profile;
             const std::uint32_t pixelBytes = HeaderField(bmp, 20);
             // The pixel offset at byte 10 counts from the start of the file, hence the 14 taken
             // off. With pixels at 138 and 400 bytes of them, the profile offset is 138 + 400 - 14
             // = 524.
             EXPECT_EQ(HeaderField(bmp, kProfileOffsetAt), U32(bmp, 10) + pixelBytes - 14);
             EXPECT_EQ(HeaderField(bmp, kProfileSizeAt), profile.size());
             EXPECT_EQ(DecodeFile(output).Colour->Profile, profile);
         }},
        {"SrgbKeepsItsIntent",
         "gm-srgb-relative.png",
         "out.bmp",
         {},
         [](const std::string&, const std::string& output) {
             // Graphics is the BMP header's name for the relative colorimetric intent.
             ExpectVersion5(ReadBytes(output), bmp::kSrgb, bmp::kIntentGraphics);
         }},
        {"GammaAndChromaticitiesBecomeCalibratedEndpoints",
         "pil-gama-chrm.png",
         "out.bmp",
         {},
         [](const std::string&, const std::string& output) {
             const std::vector<std::uint8_t> bmp = ReadBytes(output);
             ExpectVersion5(bmp, bmp::kCalibratedRgb, bmp::kIntentImages);
             for (std::size_t channel = 0; channel < 3; ++channel) {
                 // The gammas are 16.16 fixed point, so 0x8000 is 32768 / 65536.
                 EXPECT_EQ(HeaderField(bmp, kGammaAt + 4 * channel), 0x8000u);  // 0.5
             }
             // The endpoints are 2.30 fixed point, in which 1 << 30 is 1. The chromaticities need
             // no scaling, but the check of the white's Y below does.
             const bmp::ColourSpace colour = DecodeFile(output).Colour.value();
             const auto xy = [](const bmp::CieXyz& e) { return Chromaticity(e.X, e.Y, e.Z); };
             const auto [redX, redY] = xy(colour.Red);
             const auto [greenX, greenY] = xy(colour.Green);
             // The BMP header has no field for the white point; it is the sum of the three
             // endpoints. Casting the first term makes the whole addition floating point, so it
             // cannot overflow an integer.
             const auto [whiteX, whiteY] =
                 Chromaticity(static_cast<double>(colour.Red.X) + colour.Green.X + colour.Blue.X,
                              static_cast<double>(colour.Red.Y) + colour.Green.Y + colour.Blue.Y,
                              static_cast<double>(colour.Red.Z) + colour.Green.Z + colour.Blue.Z);
             // PNG stores chromaticities in steps of 0.00001, so a tolerance of 1e-6 still notices
             // a value that is one step off.
             EXPECT_NEAR(redX, 0.64, 1e-6);
             EXPECT_NEAR(redY, 0.33, 1e-6);
             EXPECT_NEAR(greenX, 0.21, 1e-6);
             EXPECT_NEAR(greenY, 0.71, 1e-6);
             EXPECT_NEAR(whiteX, 0.3127, 1e-6);
             EXPECT_NEAR(whiteY, 0.3290, 1e-6);
             // The white's Y is 1.
             EXPECT_NEAR(
                 (static_cast<double>(colour.Red.Y) + colour.Green.Y + colour.Blue.Y) / (1 << 30),
                 1, 1e-6);
         }},
        {"PhysInMetresBecomesPixelsPerMetre",
         "pil-phys.png",
         "out.bmp",
         {},
         [](const std::string&, const std::string& output) {
             const bmp::Image image = DecodeFile(output);
             EXPECT_EQ(image.XPelsPerMeter, 11811);
             EXPECT_EQ(image.YPelsPerMeter, 5906);
             EXPECT_FALSE(image.Colour.has_value());
             // A resolution fits the plain 40-byte header, so it must not bring in a larger one.
             EXPECT_EQ(HeaderField(ReadBytes(output), kSizeAt), 40u);
         }},
        {"ProfileWinsOverSrgb",
         "py-iccp-srgb.png",
         "out.bmp",
         {"the PNG's sRGB colour space: a BMP holds one colour space, and keeps the ICC profile"},
         [](const std::string&, const std::string& output) {
             EXPECT_EQ(DecodeFile(output).Colour->Type, bmp::kEmbeddedProfile);
         }},
        {"TextAndExifHaveNoPlace",
         "pil-exif-text.png",
         "out.bmp",
         {"the PNG's tEXt, iTXt and eXIf chunks: BMP has no place for them"},
         [](const std::string&, const std::string& output) {
             EXPECT_EQ(HeaderField(ReadBytes(output), kSizeAt), 40u);
         }},
        {"EveryCarriedChunkIsNamed",
         "../../png/chunks/carried.png",
         "out.bmp",
         {"the PNG's sBIT, cICP, mDCV, cLLi, bKGD, hIST, sPLT, oFFs, pCAL, sCAL, eXIf, prVt "
          "and laTe chunks: BMP has no place for them"},
         [](const std::string&, const std::string& output) {
             const bmp::Image image = DecodeFile(output);
             EXPECT_EQ(image.XPelsPerMeter, 2835);
             // gAMA alone: a calibrated space with no endpoints.
             EXPECT_EQ(image.Colour->Type, bmp::kCalibratedRgb);
             // The value is 16.16 fixed point: 0.45455 x 65536 is 29789.4, stored as 29789.
             EXPECT_EQ(image.Colour->GammaRed, 29789u);  // 0.45455
             EXPECT_EQ(image.Colour->Red, bmp::CieXyz{});
         }},
        {"AspectRatioHasNoPlace",
         "im-aspect.png",
         "out.bmp",
         {"the PNG's pixel aspect ratio of 2:3 (pHYs without a unit): BMP has no place for it"},
         [](const std::string&, const std::string& output) {
             // Without a unit, the numbers give only a ratio, so the resolution must stay 0 and
             // not take them as pixels per metre.
             EXPECT_EQ(DecodeFile(output).XPelsPerMeter, 0);
         }},
        {"EmbeddedProfileBecomesIccp",
         "im-profile-v5.bmp",
         "out.png",
         {},
         [](const std::string& input, const std::string& output) {
             const png::Image image = ReadPng(output);
             // Leaves the lambda before the lines below reach into an empty optional.
             ASSERT_TRUE(image.Icc.has_value());
             EXPECT_EQ(image.Icc->Profile, DecodeFile(input).Colour->Profile);
             // The fixed size makes sure that the comparison above was not between two empty
             // profiles.
             EXPECT_EQ(image.Icc->Profile.size(), 588u);
             EXPECT_FALSE(image.SrgbIntent || image.Gamma || image.Chroma);
         }},
        {"IntentBesideAProfileHasNoPlace",
         "im-profile-relative-v5.bmp",
         "out.png",
         {"the BMP's rendering intent (relative colorimetric): PNG holds one only in its sRGB "
          "chunk"},
         [](const std::string&, const std::string& output) {
             EXPECT_TRUE(ReadPng(output).Icc.has_value());
         }},
        {"SrgbWithItsIntentAndTheCustomaryGammaAndChromaticities",
         "im-srgb-saturation-v5.bmp",
         "out.png",
         {},
         [](const std::string&, const std::string& output) {
             const png::Image image = ReadPng(output);
             // PNG numbers the intents 0 perceptual, 1 relative colorimetric, 2 saturation and 3
             // absolute colorimetric.
             EXPECT_EQ(image.SrgbIntent, std::uint8_t{2});
             EXPECT_EQ(image.Gamma, 45455u);
             // Hundred-thousandths, x before y, in the order white, red, green, blue: 31270 is
             // 0.3127.
             EXPECT_EQ(image.Chroma, (png::Chromaticities{31270, 32900, 64000, 33000, 30000, 60000,
                                                          15000, 6000}));
         }},
        {"Version4SrgbIsPerceptual",
         "py-srgb-v4.bmp",
         "out.png",
         {},
         [](const std::string&, const std::string& output) {
             // A version 4 header ends before the intent field, so there is none to carry and
             // perceptual, 0, is written.
             EXPECT_EQ(ReadPng(output).SrgbIntent, std::uint8_t{0});
         }},
        {"WindowsColourSpaceIsSrgb",
         "py-windows-v5.bmp",
         "out.png",
         {},
         [](const std::string&, const std::string& output) {
             EXPECT_EQ(ReadPng(output).SrgbIntent, std::uint8_t{3});
         }},
        {"CalibratedBecomesGammaAndChromaticities",
         "py-calibrated-v4.bmp",
         "out.png",
         {},
         [](const std::string&, const std::string& output) {
             const png::Image image = ReadPng(output);
             EXPECT_EQ(image.Gamma, 50000u);
             // ImageMagick reads the same primaries from this file; the white is their sum.
             EXPECT_EQ(image.Chroma, (png::Chromaticities{31274, 32902, 64007, 32997, 21003, 70997,
                                                          15001, 6002}));
             // The last 1 is the PNG unit for metres, so the pixels per metre pass over unchanged.
             EXPECT_EQ(image.Physical, (png::PhysicalSize{2835, 2835, 1}));
         }},
        {"UnevenGammasGiveTheirMeanAndTheIntentHasNoPlace",
         "py-uneven-gamma-v5.bmp",
         "out.png",
         {"the BMP's three gammas (red 0.5, green 0.45, blue 0.4): PNG has no place for them; "
          "their mean, 0.45, is written instead",
          "the BMP's rendering intent (saturation): PNG holds one only in its sRGB chunk"},
         [](const std::string&, const std::string& output) {
             // The mean of 0.5, 0.45 and 0.4 is 0.45, which PNG stores as 45000
             // hundred-thousandths.
             EXPECT_EQ(ReadPng(output).Gamma, 45000u);
         }},
        {"LinkedProfileHasNoPlace",
         "py-linked-v5.bmp",
         "out.png",
         {"the BMP's linked colour profile \"C:\\colour\\display.icc\": PNG has no place for it"},
         [](const std::string&, const std::string& output) {
             const png::Image image = ReadPng(output);
             // The BMP holds only the path of the profile, so no other colour description may be
             // put in its place.
             EXPECT_FALSE(image.Icc || image.SrgbIntent || image.Gamma || image.Chroma);
         }},
        {"StayingPngLosesNothing",
         "pil-exif-text.png",
         "out.png",
         {},
         [](const std::string&, const std::string& output) {
             EXPECT_EQ(ReadPng(output).Texts.size(), 3u);
         }},
        {"StayingBmpLosesNothing",
         "py-linked-v5.bmp",
         "out.bmp",
         {},
         [](const std::string& input, const std::string& output) {
             // With no steps and no change of format, the file must come back byte for byte, the
             // linked path included.
             EXPECT_EQ(ReadBytes(output), ReadBytes(input));
         }},
    };
}

class ColourConversion : public testing::TestWithParam<ColourCase> {};

TEST_P(ColourConversion, CarriesWhatItCanTellsWhatItCannotAndChangesNoPixel) {
    const ColourCase& c = GetParam();
    const std::string input = Colour(c.Input);
    const TempFolder dir;
    const std::string output = dir / c.Output;
    // Zero steps leave every pixel in its place, so any difference found below comes from the
    // conversion itself.
    const CliResult result = RunCli({"scramble", "-n", "0", input, output});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    std::string expected;
    for (const std::string& loss : c.Losses) {
        expected += "torvelle-cli: warning: " + input + ": " + loss + "\n";
    }
    // Standard error is compared whole, so an extra, missing or reordered warning fails, and so
    // does any output when no loss is expected.
    EXPECT_EQ(result.Err, expected);
    ASSERT_TRUE(fs::exists(output));
    // Pixels brings both formats to 0xAARRGGBB, which lets a BMP be compared with a PNG.
    EXPECT_EQ(Pixels(output), Pixels(input));
    c.Check(input, output);
}

INSTANTIATE_TEST_SUITE_P(Cases, ColourConversion, testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.Name); });

// Four steps give five frames, counting the unmoved picture as the first. Each of them is
// converted to BMP, yet the warning must appear exactly once.
TEST(ColourLossesOfFrames, AreToldOnceNotForEachFrame) {
    const TempFolder dir;
    const std::string input = Colour("pil-exif-text.png");
    const CliResult result =
        RunCli({"frames", "-n", "4", "--format", "bmp", input, dir / "frames"});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Err,
              "torvelle-cli: warning: " + input +
                  ": the PNG's tEXt, iTXt and eXIf chunks: BMP has no place for them\n");
    EXPECT_EQ(FileNames(dir / "frames").size(), 5u);
}

// Without --format the frames stay PNG, which has room for the text and Exif chunks, so there is
// nothing to warn about.
TEST(ColourLossesOfFrames, AreNotToldWhenTheFramesStayInTheInputsFormat) {
    const TempFolder dir;
    const CliResult result =
        RunCli({"frames", "-n", "2", Colour("pil-exif-text.png"), dir / "frames"});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Err, "");
}

// The conversion cases above use zero steps; this one also moves the pixels, to show that a
// warning does not get in the way of the scramble.
TEST(ColourLosses, AreToldWithTheMovedPictureWrittenToo) {
    const TempFolder dir;
    const std::string input = Colour("py-linked-v5.bmp");
    const CliResult result = RunCli({"scramble", "-n", "3", input, dir / "out.png"});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_NE(result.Err.find("linked colour profile"), std::string::npos) << result.Err;
    const CliResult back = RunCli({"unscramble", "-n", "3", dir / "out.png", dir / "back.png"});
    ASSERT_EQ(back.ExitCode, 0) << back.Err;
    // The way back is from PNG to PNG, and the linked profile was already left out on the way
    // there, so nothing more can be lost.
    EXPECT_EQ(back.Err, "");
    EXPECT_EQ(Pixels(dir / "back.png"), Pixels(input));
}

}  // namespace
