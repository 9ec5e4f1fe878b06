// PNG through the real program: every colour type and depth moves exactly and keeps its chunks,
// files are told apart by content, the output's name picks the format, and malformed files are
// refused the way malformed BMP files are.
#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include "engine/permutation/Period.h"
#include "files/FileIo.h"
#include "formats/png/PngImage.h"
#include "tests/cli/CliRunner.h"
#include "tests/support/FileBytes.h"
#include "tests/support/PictureReference.h"
#include "tests/support/PngAssertions.h"
#include "tests/support/PngChunkFiles.h"
#include "tests/support/PngFixtures.h"

namespace {

namespace fs = std::filesystem;

png::Image DecodePng(const std::string& file) {
    return png::Decode(ReadBytes(file));
}

// The pixels after `count` steps, moved one step at a time by the plain reference map.
std::vector<std::uint8_t> MovedByReference(const png::Image& image, std::uint64_t count) {
    // The picture must be square: the width serves as the side for both directions.
    const std::uint32_t n = image.Width;
    // Starts as the identity, so moving these numbers like pixels leaves in from[to] the index of
    // the pixel that ends at `to`. The size is widened before the multiplication so that n * n is
    // not computed in 32 bits.
    std::vector<std::uint32_t> from(std::size_t{n} * n);
    std::iota(from.begin(), from.end(), 0u);
    from = StepByStep(std::move(from), n, count);
    const auto bytes = static_cast<std::size_t>(png::BytesPerPixel(image));
    std::vector<std::uint8_t> moved(image.Pixels.size());
    for (std::size_t to = 0; to < from.size(); ++to) {
        // Copies a pixel as one block, so its samples stay together and in order. With 3 bytes per
        // pixel, from[4] == 7 copies bytes 21 to 23 of the original to bytes 12 to 14 of the
        // result.
        std::copy_n(image.Pixels.begin() + static_cast<std::ptrdiff_t>(from[to] * bytes), bytes,
                    moved.begin() + static_cast<std::ptrdiff_t>(to * bytes));
    }
    return moved;
}

std::string FirstBytes(const std::string& file, std::size_t count) {
    const auto start = files::ReadFileStart(file, count);
    return std::string(start.begin(), start.end());
}

// Looks at the content alone; the file's name plays no part, which is what lets the tests below
// check a name against what was written.
bool IsPngFile(const std::string& file) {
    return png::HasPngSignature(files::ReadFileStart(file, 8));
}

class PngThroughTheCli : public testing::TestWithParam<PngFixture> {};

TEST_P(PngThroughTheCli, ScrambleMovesEveryPixelAndKeepsTypeDepthAndChunks) {
    const std::string input = PngFixturePath(GetParam().File);
    const png::Image original = DecodePng(input);
    const TempFolder dir;
    // Five steps are enough to compare with the reference, which really walks them one by one and
    // would be slow for large counts.
    const CliResult result = RunCli({"scramble", "-n", "5", input, dir / "s.png"});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Err, "");

    const std::vector<std::uint8_t> written = ReadBytes(dir / "s.png");
    // The output is never interlaced, whatever the input was, so this is checked on the header and
    // not against the original.
    EXPECT_FALSE(png::ReadHeaders(written).Interlaced);
    // Only the pixels are replaced in the copy. Whatever else ExpectSamePng compares must
    // therefore have come through the program unchanged.
    png::Image expected = original;
    expected.Pixels = MovedByReference(original, 5);
    ExpectSamePng(png::Decode(written), expected);
}

TEST_P(PngThroughTheCli, UnscrambleGivesTheSamePictureBack) {
    const std::string input = PngFixturePath(GetParam().File);
    const std::uint64_t period = engine::ToralPeriod(GetParam().Side);
    // A count past the period has the same effect as 3 steps, so both commands must handle a full
    // cycle plus a remainder. Were the count exactly the period, a program that moved nothing
    // would pass as well.
    const std::string count = std::to_string(period + 3);
    const TempFolder dir;
    ASSERT_EQ(RunCli({"scramble", "-n", count, input, dir / "s.png"}).ExitCode, 0);
    ASSERT_EQ(RunCli({"unscramble", "-n", count, dir / "s.png", dir / "u.png"}).ExitCode, 0);
    ExpectSamePng(DecodePng(dir / "u.png"), DecodePng(input));
}

INSTANTIATE_TEST_SUITE_P(AllColourTypes, PngThroughTheCli, testing::ValuesIn(PngFixtures()),
                         [](const auto& info) { return PngCaseName(info.param); });

// Files by other writers, their chunks in orders of their own: each chunk the program keeps stays
// where it stood, a step later and a whole period later (as the program itself counts it).
class PngChunkOrderThroughTheCli : public testing::TestWithParam<ChunkOrderFixture> {};

TEST_P(PngChunkOrderThroughTheCli, KeepsEveryChunkWhereItStood) {
    const std::string input = PngFixturePath(GetParam().File);
    const CliResult period = RunCli({"period", input});
    ASSERT_EQ(period.ExitCode, 0) << period.Err;
    // Takes the first line, without its newline, to pass back as a count. If there were no
    // newline, find would give npos and substr would keep the whole text.
    const std::string wholePeriod = period.Out.substr(0, period.Out.find('\n'));
    const TempFolder dir;
    ASSERT_EQ(RunCli({"scramble", "-n", "1", input, dir / "one.png"}).ExitCode, 0);
    ASSERT_EQ(RunCli({"scramble", "-n", wholePeriod, input, dir / "whole.png"}).ExitCode, 0);

    // After one step the pixels have moved, so only the chunks can be compared with the fixture's
    // list. The whole-period run below checks the chunks again and can also compare the pixels
    // with the input.
    EXPECT_EQ(PngChunksButPixels(ReadBytes(dir / "one.png")), ChunksWrittenBack(GetParam()));
    const std::vector<std::uint8_t> whole = ReadBytes(dir / "whole.png");
    EXPECT_EQ(PngChunksButPixels(whole), ChunksWrittenBack(GetParam()));
    // A whole period is the identity, so this also proves that the number printed by `period` is a
    // true cycle length for the picture.
    EXPECT_EQ(png::Decode(whole).Pixels, DecodePng(input).Pixels);
}

INSTANTIATE_TEST_SUITE_P(OtherWriters, PngChunkOrderThroughTheCli,
                         testing::ValuesIn(ChunkOrderFixtures()),
                         [](const auto& info) { return ChunkOrderCaseName(info.param); });

struct OutputNameCase {
    const char* Name;
    const char* Input;   // a BMP under tests/data/cli or a PNG under tests/data/png
    const char* Output;  // in the test's folder
    // Tells what the content must be. The names ending in png or bmp, in any mix of case, decide
    // it themselves; the other names leave the input's format in place.
    bool WritesPng;
};

void PrintTo(const OutputNameCase& nameCase, std::ostream* out) {
    *out << nameCase.Name;
}

std::string InputPath(const std::string& input) {
    return input.ends_with(".png") ? PngFixturePath(input) : TestPicture(input);
}

class OutputName : public testing::TestWithParam<OutputNameCase> {};

// Runs one conversion or copy per table row and judges the result by its leading bytes, so a file
// with the right name but the wrong content fails.
TEST_P(OutputName, PicksTheFormatWritten) {
    const TempFolder dir;
    const std::string output = dir / GetParam().Output;
    const CliResult result = RunCli({"scramble", "-n", "2", InputPath(GetParam().Input), output});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(IsPngFile(output), GetParam().WritesPng);
    if (!GetParam().WritesPng) {
        // Not being a PNG is not enough: a BMP file starts with these two letters.
        EXPECT_EQ(FirstBytes(output, 2), "BM");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, OutputName,
    testing::Values(OutputNameCase{"PngToPng", "rgb8-15.png", "out.png", true},
                    OutputNameCase{"PngToUpperCaseBmp", "rgb8-15.png", "out.BMP", false},
                    OutputNameCase{"BmpToMixedCasePng", "rgb24-20.bmp", "out.Png", true},
                    OutputNameCase{"BmpToBmp", "rgb24-20.bmp", "out.bmp", false},
                    OutputNameCase{"OtherExtensionKeepsPng", "pal4-20.png", "out.dat", true},
                    OutputNameCase{"NoExtensionKeepsPng", "pal4-20.png", "out", true},
                    OutputNameCase{"NoExtensionKeepsBmp", "pal1-10.bmp", "out", false}),
    [](const auto& info) { return std::string(info.param.Name); });

// The output has no extension, so its format follows the input's. Were the input judged by its
// .bmp name, the run would fail or write a BMP, and the PNG decode below would catch either.
TEST(PngByContent, APngNamedBmpIsReadAsPng) {
    const TempFolder dir;
    fs::copy_file(PngFixturePath("graya16-8.png"), dir / "disguised.bmp");
    const CliResult result = RunCli({"scramble", "-n", "3", dir / "disguised.bmp", dir / "out"});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    png::Image expected = DecodePng(PngFixturePath("graya16-8.png"));
    // The function reads the old pixels through a const reference and returns a new vector, so
    // using `expected` on both sides is fine.
    expected.Pixels = MovedByReference(expected, 3);
    ExpectSamePng(DecodePng(dir / "out"), expected);
}

TEST(PngPeriod, ComesFromTheHeaderAlone) {
    // 33 bytes: the header of a 16384 x 16384 picture and nothing else.
    const CliResult result = RunCli({"period", PngFixturePath("bad/headers-only-16384.png")});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    // The number and one newline must be the entire output. `frames` on the same file is refused
    // in the error table below, since it needs the pixels.
    EXPECT_EQ(result.Out, std::to_string(engine::ToralPeriod(16384)) + "\n");
}

struct PngErrorCase {
    const char* Name;
    // A suffix may follow the mark, as in "@OUT.jpg", for cases where the output's extension
    // matters.
    std::vector<std::string> Args;  // "@OUT" stands for a file in the test's folder
    std::string ErrContains;
};

void PrintTo(const PngErrorCase& errorCase, std::ostream* out) {
    *out << errorCase.Name;
}

class PngErrors : public testing::TestWithParam<PngErrorCase> {};

TEST_P(PngErrors, ExplainWriteNothingAndExitOne) {
    const TempFolder dir;
    // A copy, because the parameter is const and the folder's path is known only once the test
    // runs.
    std::vector<std::string> args = GetParam().Args;
    for (std::string& arg : args) {
        if (arg.starts_with("@OUT")) {
            // Drops the four characters of the mark and keeps the rest: "@OUT.bmp" becomes
            // "out.bmp" in the folder, and a bare "@OUT" becomes "out".
            arg = dir / ("out" + arg.substr(4));
        }
    }
    const CliResult result = RunCli(args);
    EXPECT_EQ(result.ExitCode, 1) << result.Err;
    // Only a fragment of the message is required, so its wording around that fragment can change
    // without breaking the case.
    EXPECT_NE(result.Err.find(GetParam().ErrContains), std::string::npos) << result.Err;
    // The folder must be entirely empty: a partial picture, a temporary file or an empty frames
    // folder left by a failed run would each count as an entry.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 0);
}

// The cases fail at different stages: reading the file, checking its size or its pixels, and
// choosing an output format that can hold them. The `period` case has no "@OUT", as that command
// writes no file.
INSTANTIATE_TEST_SUITE_P(
    Cases, PngErrors,
    testing::Values(PngErrorCase{"Truncated",
                                 {"scramble", PngFixturePath("bad/truncated.png"), "@OUT"},
                                 "Cannot read picture " + PngFixturePath("bad/truncated.png")},
                    PngErrorCase{"Animated",
                                 {"scramble", PngFixturePath("bad/animated.png"), "@OUT"},
                                 "an animation of 3 frames (APNG)"},
                    PngErrorCase{"DamagedChecksum",
                                 {"unscramble", PngFixturePath("bad/bad-crc.png"), "@OUT"},
                                 "checksum"},
                    PngErrorCase{"OverThePixelCap",
                                 {"scramble", PngFixturePath("bad/huge-claim.png"), "@OUT"},
                                 "more than this program accepts"},
                    PngErrorCase{"HeaderWithoutPixels",
                                 {"frames", PngFixturePath("bad/headers-only-16384.png"), "@OUT"},
                                 "too short to hold"},
                    PngErrorCase{"IndexPastThePalette",
                                 {"scramble", PngFixturePath("bad/index-past-palette.png"), "@OUT"},
                                 "palette entry 5"},
                    PngErrorCase{"PeriodOverTheCap",
                                 {"period", PngFixturePath("bad/huge-claim.png")},
                                 "more than this program accepts"},
                    PngErrorCase{"NeitherBmpNorPng",
                                 {"scramble", PngFixturePath("make_fixtures.py"), "@OUT"},
                                 "neither a BMP, a PNG, a JPEG, a WebP, a GIF nor a TIFF file"},
                    PngErrorCase{"JpegExtensionIsRefused",
                                 {"scramble", PngFixturePath("pal4-20.png"), "@OUT.jpg"},
                                 "Torvelle does not write JPEG files"},
                    PngErrorCase{"SixteenBitsToBmp",
                                 {"scramble", PngFixturePath("rgb16-16.png"), "@OUT.bmp"},
                                 "its samples have 16 bits"},
                    PngErrorCase{
                        "SixteenBitFramesAsBmp",
                        {"frames", "--format", "bmp", PngFixturePath("gray16-13.png"), "@OUT"},
                        "its samples have 16 bits"}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
