// Frames in either format, as a user runs them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/FileIo.h"
#include "formats/png/PngImage.h"
#include "tests/cli/CliRunner.h"
#include "tests/support/FileBytes.h"
#include "tests/support/PngAssertions.h"
#include "tests/support/PngFixtures.h"

namespace {

namespace fs = std::filesystem;

png::Image DecodePng(const std::string& file) {
    return png::Decode(ReadBytes(file));
}

// Frame k must equal a single `scramble` of 2k steps from the same input. With `-n 4 --every 2`
// the saved steps are 0, 2 and 4, so three files come out and the first is the unmoved picture.
TEST(PngFrames, AreWrittenAsPngAndMatchScrambleAtEachStep) {
    const TempFolder dir;
    const std::string input = PngFixturePath("pal4-20.png");
    const CliResult result = RunCli({"frames", "-n", "4", "--every", "2", input, dir / "f"});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    ASSERT_EQ(
        FileNames(dir / "f"),
        (std::vector<std::string>{"frame_000000.png", "frame_000001.png", "frame_000002.png"}));
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        const std::string steps = std::to_string(2 * frame);
        // Each pass overwrites alone.png, so the decode below must come before the next pass.
        ASSERT_EQ(RunCli({"scramble", "-n", steps, input, dir / "alone.png"}).ExitCode, 0);
        ExpectSamePng(DecodePng(dir / ("f/frame_00000" + std::to_string(frame) + ".png")),
                      DecodePng(dir / "alone.png"));
    }
}

struct FormatCase {
    const char* Name;
    const char* Input;  // under tests/data/cli (BMP) or tests/data/png
    // An empty string means that no --format is passed.
    const char* Format;
    const char* FirstFrame;
};

// GoogleTest finds this overload by argument lookup and prints the name in a failure, instead of
// the struct's raw bytes.
void PrintTo(const FormatCase& formatCase, std::ostream* out) {
    *out << formatCase.Name;
}

class FramesFormat : public testing::TestWithParam<FormatCase> {};

TEST_P(FramesFormat, NamesAndWritesTheFramesInIt) {
    const TempFolder dir;
    const std::string name = GetParam().Input;
    const std::string input = name.ends_with(".png") ? PngFixturePath(name) : TestPicture(name);
    std::vector<std::string> args{"frames", "-n", "1"};
    // Leaving the option out altogether tests the default, where the frames take the input's
    // format.
    if (*GetParam().Format != '\0') {
        args.insert(args.end(), {"--format", GetParam().Format});
    }
    args.insert(args.end(), {input, dir / "f"});
    const CliResult result = RunCli(args);
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    const std::string first = dir / ("f/" + std::string(GetParam().FirstFrame));
    ASSERT_TRUE(fs::exists(first)) << first;
    // The expected format comes from the frame's name and the actual one from its first 8 bytes,
    // the length of a PNG signature. A frame whose name and content disagree therefore fails in
    // both directions.
    const bool png = std::string(GetParam().FirstFrame).ends_with(".png");
    EXPECT_EQ(png::HasPngSignature(files::ReadFileStart(first, 8)), png);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, FramesFormat,
    testing::Values(FormatCase{"PngKeepsPng", "rgb8-15.png", "", "frame_000000.png"},
                    FormatCase{"BmpKeepsBmp", "pal8-18.bmp", "", "frame_000000.bmp"},
                    FormatCase{"BmpAsPng", "pal8-18.bmp", "png", "frame_000000.png"},
                    FormatCase{"PngAsBmp", "graya8-14.png", "bmp", "frame_000000.bmp"},
                    FormatCase{"UpperCaseFormat", "rgb24-20.bmp", "PNG", "frame_000000.png"}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
