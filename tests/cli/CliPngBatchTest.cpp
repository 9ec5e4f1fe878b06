// Frames in either format, and batches spread over several jobs, as a user runs them.
#include <gtest/gtest.h>

#include <algorithm>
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
        ASSERT_EQ(RunCli({"scramble", "-n", steps, input, dir / "alone.png"}).ExitCode, 0);
        ExpectSamePng(DecodePng(dir / ("f/frame_00000" + std::to_string(frame) + ".png")),
                      DecodePng(dir / "alone.png"));
    }
}

struct FormatCase {
    const char* Name;
    const char* Input;  // under tests/data/cli (BMP) or tests/data/png
    const char* Format;
    const char* FirstFrame;
};

void PrintTo(const FormatCase& formatCase, std::ostream* out) {
    *out << formatCase.Name;
}

class FramesFormat : public testing::TestWithParam<FormatCase> {};

TEST_P(FramesFormat, NamesAndWritesTheFramesInIt) {
    const TempFolder dir;
    const std::string name = GetParam().Input;
    const std::string input = name.ends_with(".png") ? PngFixturePath(name) : TestPicture(name);
    std::vector<std::string> args{"frames", "-n", "1"};
    if (*GetParam().Format != '\0') {
        args.insert(args.end(), {"--format", GetParam().Format});
    }
    args.insert(args.end(), {input, dir / "f"});
    const CliResult result = RunCli(args);
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    const std::string first = dir / ("f/" + std::string(GetParam().FirstFrame));
    ASSERT_TRUE(fs::exists(first)) << first;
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

// The inputs of a batch, with two that fail among them.
std::vector<std::string> BatchInputs() {
    std::vector<std::string> inputs;
    for (const PngFixture& fixture : PngFixtures()) {
        inputs.push_back(PngFixturePath(fixture.File));
    }
    inputs.insert(inputs.begin() + 3, PngFixturePath("bad/truncated.png"));
    inputs.insert(inputs.begin() + 9, PngFixturePath("bad/nonsquare-8x6.png"));
    inputs.push_back(TestPicture("rgb32-13.bmp"));
    return inputs;
}

CliResult RunBatch(const std::string& jobs, const std::string& folder) {
    std::vector<std::string> args{"scramble", "-n", "9", "-j", jobs, "--output-dir", folder};
    const std::vector<std::string> inputs = BatchInputs();
    args.insert(args.end(), inputs.begin(), inputs.end());
    return RunCli(args);
}

TEST(Jobs, AnyNumberOfJobsWritesTheSameFilesAndTellsTheSameFailures) {
    const TempFolder dir;
    const CliResult one = RunBatch("1", dir / "one");
    EXPECT_EQ(one.ExitCode, 1);
    for (const std::string jobs : {"2", "5"}) {
        SCOPED_TRACE(jobs + " jobs");
        const std::string folder = dir / ("jobs" + jobs);
        const CliResult many = RunBatch(jobs, folder);
        EXPECT_EQ(many.ExitCode, 1);
        EXPECT_EQ(many.Err, one.Err);
        ASSERT_EQ(FileNames(folder), FileNames(dir / "one"));
        for (const std::string& name : FileNames(folder)) {
            EXPECT_EQ(ReadBytes(folder + "/" + name), ReadBytes(dir / ("one/" + name))) << name;
        }
    }
    // The failures are told in the order of the inputs.
    const auto truncated = one.Err.find("truncated.png");
    const auto notSquare = one.Err.find("nonsquare-8x6.png");
    ASSERT_NE(truncated, std::string::npos) << one.Err;
    EXPECT_LT(truncated, notSquare) << one.Err;
    EXPECT_EQ(FileNames(dir / "one").size(), BatchInputs().size() - 2);
}

TEST(Jobs, ZeroIsWrongUsage) {
    const TempFolder dir;
    const CliResult result =
        RunCli({"scramble", "-j", "0", "--output-dir", dir / "out", PngFixturePath("rgb8-15.png")});
    EXPECT_EQ(result.ExitCode, 2);
    EXPECT_NE(result.Err.find("--jobs"), std::string::npos) << result.Err;
}

}  // namespace
