// Pictures that are not square, with any key: the real program against the map walked literally,
// on files ImageMagick wrote at every BMP depth and in every PNG colour type.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "files/FileIo.h"
#include "formats/png/PngImage.h"
#include "tests/cli/CliRunner.h"
#include "tests/engine/ShearReference.h"

namespace {

namespace fs = std::filesystem;
namespace reference = engine::shear_reference;

const std::string kShapes = TORVELLE_TEST_DATA "/cli/shapes/";

// The extension picks the decoder in PixelsOf and the format of the output. The names also become
// test names, so they must still differ once '-' and '.' are replaced: pal1-13x7 appears twice and
// is told apart by its extension.
const std::vector<std::string> kPictures{
    "pal1-13x7.bmp",           "pal4-7x13.bmp",   "pal8-21x10.bmp", "pal8rle-12x5.bmp",
    "rgb16-9x4.bmp",           "rgb24-13x7.bmp",  "rgb24-1x9.bmp",  "rgb24-9x1.bmp",
    "rgb32-6x11.bmp",          "gray1-13x7.png",  "gray2-7x13.png", "gray4-11x6.png",
    "gray8-17x3.png",          "gray16-5x12.png", "graya8-8x9.png", "graya16-9x8.png",
    "rgb8-13x7.png",           "rgb16-7x5.png",   "rgba8-10x4.png", "rgba16-4x10.png",
    "pal1-13x7.png",           "pal2-7x13.png",   "pal4-11x6.png",  "pal8-23x11.png",
    "rgb8-interlaced-15x8.png"};

bool IsPng(const std::string& name) {
    return fs::path(name).extension() == ".png";
}

// A picture's pixels one value each, row by row from the top, and everything else about it as
// text, so that two pictures can be told the same but for where their pixels are.
struct Pixels {
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    std::vector<std::uint64_t> Values;
};

// Packs each pixel's bytes into one number, the first byte highest: 12 34 56 becomes 0x123456. The
// widest PNG pixel, RGBA with 16 bits a channel, has 8 bytes and just fills the 64 bits.
Pixels PixelsOfPng(const std::string& path) {
    const png::Image image = png::Decode(files::ReadWholeFile(path));
    const auto bytes = static_cast<std::size_t>(png::BytesPerPixel(image));
    Pixels pixels{image.Width, image.Height, {}};
    // Runs straight on from one row to the next, so it relies on Pixels having no filler bytes at
    // the row ends.
    for (std::size_t i = 0; i < image.Pixels.size(); i += bytes) {
        std::uint64_t value = 0;
        for (std::size_t b = 0; b < bytes; ++b) {
            value = value << 8 | image.Pixels[i + b];
        }
        pixels.Values.push_back(value);
    }
    return pixels;
}

Pixels PixelsOf(const std::string& path) {
    if (IsPng(path)) {
        return PixelsOfPng(path);
    }
    // Values are taken as stored, not as colours, so a palette index or a 16-bit pixel that
    // changed would show even if its colour did not.
    const bmp::Image image = DecodeFile(path);
    return {static_cast<std::uint32_t>(image.Width), static_cast<std::uint32_t>(image.Height),
            std::vector<std::uint64_t>(image.Values.begin(), image.Values.end())};
}

// `picture` after `count` steps with `key`, by the literal map's own cycles.
std::vector<std::uint64_t> Expected(const Pixels& picture, engine::ShearKey key,
                                    std::uint64_t count, bool forward = true) {
    // Pixel numbers are moved instead of pixel values: the number that lands at place i says which
    // original pixel belongs there. That keeps the literal map independent of depth and format.
    const std::vector<std::uint32_t> places =
        reference::SteppedAlongOwnCycles(reference::Numbered(picture.Width, picture.Height),
                                         picture.Width, picture.Height, key, count, forward);
    std::vector<std::uint64_t> moved(places.size());
    for (std::size_t i = 0; i < places.size(); ++i) {
        moved[i] = picture.Values[places[i]];
    }
    return moved;
}

std::string KeyText(engine::ShearKey key) {
    return std::to_string(key.A) + "," + std::to_string(key.B);
}

// Gives the printed period without its last character, the line end. It stays text so that periods
// too long for 64 bits can be compared exactly. A failed run is reported here but does not stop
// the calling test.
std::string PeriodOf(const std::vector<std::string>& args) {
    const CliResult result = RunCli(args);
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    return result.Out.empty() ? "" : result.Out.substr(0, result.Out.size() - 1);
}

// Everything the decoder keeps but the pixels: depth, palette, masks, colour type, chunks.
void ExpectSameButThePixels(const std::string& moved, const std::string& original) {
    if (IsPng(original)) {
        png::Image a = png::Decode(files::ReadWholeFile(moved));
        png::Image b = png::Decode(files::ReadWholeFile(original));
        a.Pixels.clear();
        b.Pixels.clear();
        EXPECT_EQ(a.BitDepth, b.BitDepth);
        EXPECT_EQ(a.Colour, b.Colour);
        EXPECT_EQ(a.Palette.size(), b.Palette.size());
        return;
    }
    bmp::Image a = DecodeFile(moved);
    bmp::Image b = DecodeFile(original);
    // The moved picture takes over the original's values, so the comparison of whole pictures
    // ignores where the pixels went and sees only the rest.
    a.Values = b.Values;
    ExpectSameStoredPicture(a, b);
}

struct KeyCase {
    engine::ShearKey Key;
    const char* Name;
};

// The names end up in the test names, so they may hold only letters, digits and underscores.
const KeyCase kKeys[] = {
    {{1, 1}, "Key1_1"}, {{2, 3}, "Key2_3"}, {{reference::kLargestKey, 5}, "KeyLargest_5"}};

// Each of the 25 pictures is combined with each of the 3 keys, so every test of this suite runs 75
// times.
class AnyShape : public testing::TestWithParam<std::tuple<std::string, KeyCase>> {};

// Checks the period first, because one of the step counts is built from it. Then, for each count,
// it scrambles the input, compares the result with the literal map, and unscrambles that result
// back to the original values.
TEST_P(AnyShape, ScrambleMovesEveryPixelAsTheLiteralMapDoesAndUnscrambleUndoesIt) {
    const auto& [name, keyCase] = GetParam();
    const std::string input = kShapes + name;
    const std::string key = KeyText(keyCase.Key);
    const Pixels original = PixelsOf(input);
    // The output keeps the input's extension, so both are read by the same decoder and their
    // values can be compared directly: ".png" gives "out.png".
    const std::string output = "out." + fs::path(name).extension().string().substr(1);
    const TempFolder dir;

    const std::string period = PeriodOf({"period", "--key", key, input});
    EXPECT_EQ(period, reference::LeastCommonMultipleDecimal(reference::CycleLengthsLiterally(
                          original.Width, original.Height, keyCase.Key)));
    // Two steps past a full cycle must look like two steps: a period of 768 gives 770. std::stoull
    // throws on a period that does not fit 64 bits, so a picture added to kPictures needs a period
    // that does, with every key.
    const std::uint64_t past = std::stoull(period) + 2;
    // Zero must leave the picture as it is, and 10^18 steps can only finish if the program does
    // not walk them one at a time.
    for (const std::uint64_t count : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{5}, past,
                                      std::uint64_t{1000000000000000000}}) {
        SCOPED_TRACE("count " + std::to_string(count));
        const std::string n = std::to_string(count);
        const CliResult scrambled =
            RunCli({"scramble", "-n", n, "--key", key, input, dir / output});
        // Stops the test, since without an output file there is nothing to read below. The
        // comparisons after it use EXPECT, so the remaining counts still run when one differs.
        ASSERT_EQ(scrambled.ExitCode, 0) << scrambled.Err;
        EXPECT_EQ(PixelsOf(dir / output).Values, Expected(original, keyCase.Key, count));
        ExpectSameButThePixels(dir / output, input);

        const CliResult restored =
            RunCli({"unscramble", "-n", n, "--key", key, dir / output, dir / ("back-" + output)});
        ASSERT_EQ(restored.ExitCode, 0) << restored.Err;
        EXPECT_EQ(PixelsOf(dir / ("back-" + output)).Values, original.Values);
    }
}

// The input was never scrambled, so this looks at the backward map by itself. In the test above,
// an unscramble only has to undo the program's own scramble; here it must match the literal map
// run with forward set to false.
TEST_P(AnyShape, UnscrambleOfAnOriginalStepsBack) {
    const auto& [name, keyCase] = GetParam();
    const std::string input = kShapes + name;
    const std::string output = "out." + fs::path(name).extension().string().substr(1);
    const TempFolder dir;
    const CliResult result =
        RunCli({"unscramble", "-n", "3", "--key", KeyText(keyCase.Key), input, dir / output});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(PixelsOf(dir / output).Values, Expected(PixelsOf(input), keyCase.Key, 3, false));
}

INSTANTIATE_TEST_SUITE_P(PicturesAndKeys, AnyShape,
                         testing::Combine(testing::ValuesIn(kPictures), testing::ValuesIn(kKeys)),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores here and
                             // needs each name to be unique: pal1-13x7.bmp with the first key
                             // becomes pal1_13x7_bmp_Key1_1.
                             std::string name = std::get<0>(info.param);
                             for (char& c : name) {
                                 if (c == '-' || c == '.') {
                                     c = '_';
                                 }
                             }
                             return name + "_" + std::get<1>(info.param).Name;
                         });

// Frames of a picture that is not square follow the same map, each from the one before.
TEST(AnyShapeFrames, EachFrameIsThePictureAfterItsSteps) {
    const std::string input = kShapes + "rgb24-13x7.bmp";
    const Pixels original = PixelsOf(input);
    const engine::ShearKey key{3, 2};
    const TempFolder dir;
    // With 9 steps and a frame every 4, the frames fall on steps 0, 4 and 8, and step 9 gets none.
    // The file names count frames, not steps.
    const CliResult result =
        RunCli({"frames", "-n", "9", "--every", "4", "--key", "3,2", input, dir / "frames"});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(
        FileNames(dir / "frames"),
        (std::vector<std::string>{"frame_000000.bmp", "frame_000001.bmp", "frame_000002.bmp"}));
    // Each frame is compared with the original moved by its full number of steps, so an error in
    // one frame cannot hide in the next: frame 2 must equal 8 steps.
    for (std::uint64_t frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        EXPECT_EQ(PixelsOf(dir / ("frames/frame_00000" + std::to_string(frame) + ".bmp")).Values,
                  Expected(original, key, 4 * frame));
    }
}

// The period of sizes given as numbers, squares and not, against the cycles found one by one; a
// rectangle's period can pass 64 bits and is printed in full.
TEST(AnyShapePeriod, SizesGivenAsNumbersMatchTheLiteralCycles) {
    struct Case {
        std::uint32_t Width;
        std::uint32_t Height;
        engine::ShearKey Key;
    };
    // Pictures one pixel wide or high are included, as are both orders of 1 and 7, which would
    // show width and height being swapped.
    for (const Case& c : {Case{1, 7, {1, 1}}, Case{7, 1, {1, 1}}, Case{2, 3, {1, 1}},
                          Case{13, 7, {1, 1}}, Case{31, 17, {4, 9}}, Case{12, 36, {1, 1}},
                          Case{25, 25, {2, 7}}, Case{400, 301, {1, 1}}}) {
        SCOPED_TRACE(std::to_string(c.Width) + " x " + std::to_string(c.Height));
        const std::string expected = reference::LeastCommonMultipleDecimal(
            reference::CycleLengthsLiterally(c.Width, c.Height, c.Key));
        EXPECT_EQ(PeriodOf({"period", "--key", KeyText(c.Key), std::to_string(c.Width),
                            std::to_string(c.Height)}),
                  expected);
    }
    // One number alone means a square, so both ways of writing it must print the same period.
    EXPECT_EQ(PeriodOf({"period", "1024"}), "768");
    EXPECT_EQ(PeriodOf({"period", "1024", "1024"}), "768");
}

// The file form must print what the two sizes print when given as numbers. PeriodOf also expects
// exit code 0, so the absent pixels must not count as an error.
TEST(AnyShapePeriod, AFilesSizeComesFromItsHeadersAlone) {
    // Headers of a 3000 x 2000 picture and no pixels.
    EXPECT_EQ(PeriodOf({"period", TestPicture("headers-only-3000x2000.bmp")}),
              PeriodOf({"period", "3000", "2000"}));
}

// Args may hold the placeholders @IN and @OUT, which the test replaces by real paths. ErrContains
// is only a part of the message, enough to show which argument was refused.
struct UsageCase {
    const char* Name;
    std::vector<std::string> Args;
    std::string ErrContains;
};

class AnyShapeUsage : public testing::TestWithParam<UsageCase> {};

TEST_P(AnyShapeUsage, IsRefusedAsWrongUsageSayingWhy) {
    const TempFolder dir;
    // Copied because the parameter is const, and filled in here because the output folder exists
    // only while the test runs.
    std::vector<std::string> args = GetParam().Args;
    for (std::string& arg : args) {
        if (arg == "@IN") {
            arg = kShapes + "rgb24-13x7.bmp";
        } else if (arg == "@OUT") {
            arg = dir / "out.bmp";
        }
    }
    const CliResult result = RunCli(args);
    // Exit code 2 stands for wrong usage. The folder must also still be empty, which shows that
    // the arguments were refused before any output was begun.
    EXPECT_EQ(result.ExitCode, 2);
    EXPECT_NE(result.Err.find(GetParam().ErrContains), std::string::npos) << result.Err;
    EXPECT_TRUE(fs::is_empty(dir.Path()));
}

// The key 9223372036854775808 is one past the largest allowed but still fits an unsigned 64-bit
// number, so it needs a range check and not just an overflow check. The value -1,2 must be read as
// a key and not as another option, since the message has to name the key's A.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnyShapeUsage,
    testing::Values(
        UsageCase{"KeyZero", {"scramble", "--key", "0,1", "@IN", "@OUT"}, "key's A"},
        UsageCase{"KeyPastTheLargest",
                  {"unscramble", "--key", "1,9223372036854775808", "@IN", "@OUT"},
                  "key's B must be a whole number from 1 to 9223372036854775807"},
        UsageCase{"KeyOnePart", {"frames", "--key", "3", "@IN", "@OUT"}, "two whole numbers"},
        UsageCase{"KeyThreeParts", {"period", "--key", "1,2,3", "7"}, "two whole numbers"},
        UsageCase{"KeyNegative", {"period", "--key", "-1,2", "7"}, "key's A"},
        UsageCase{"KeyHexadecimal", {"period", "--key", "1,0x2", "7"}, "key's B"},
        UsageCase{"PeriodWidthNotANumber", {"period", "a", "7"}, "width and the height"},
        UsageCase{"PeriodHeightZero", {"period", "7", "0"}, "from 1"},
        UsageCase{"PeriodThreeSizes", {"period", "1", "2", "3"}, "size"}),
    [](const testing::TestParamInfo<UsageCase>& info) { return std::string(info.param.Name); });

}  // namespace
