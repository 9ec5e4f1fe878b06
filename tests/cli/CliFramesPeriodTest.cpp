// The frames and period commands, run as the real program.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/cli/CliRunner.h"

namespace {

namespace fs = std::filesystem;

// Options go between the command and the paths. StepsOfEachFrame gives, for each frame in order,
// the number of steps applied to the original; its length is also the number of files expected.
struct FramesCase {
    const char* Name;
    std::vector<std::string> Options;
    std::vector<int> StepsOfEachFrame;
};

void PrintTo(const FramesCase& framesCase, std::ostream* out) {
    *out << framesCase.Name;
}

class Frames : public testing::TestWithParam<FramesCase> {};

// Checks the list of files first, then each picture against one computed in the test from the
// original.
TEST_P(Frames, WritesThePictureAfterEveryKthStep) {
    const TempFolder dir;
    const std::string input = TestPicture("pal8-18.bmp");
    std::vector<std::string> args{"frames"};
    args.insert(args.end(), GetParam().Options.begin(), GetParam().Options.end());
    args.push_back(input);
    args.push_back(dir / "frames");
    const CliResult result = RunCli(args);
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Err, "");  // no progress bar when standard error is not a terminal

    std::vector<std::string> expectedNames;
    for (std::size_t i = 0; i < GetParam().StepsOfEachFrame.size(); ++i) {
        char name[32];
        // The number in the name counts frames, not steps: with -n 7 --every 2, frame_000003.bmp
        // holds the picture after step 6. Numbers are padded to six digits, and the buffer has
        // room even for a 20-digit one.
        std::snprintf(name, sizeof name, "frame_%06zu.bmp", i);
        expectedNames.push_back(name);
    }
    // Extra frames fail here as well as missing ones, and the test stops before it decodes files
    // that may not exist.
    ASSERT_EQ(FileNames(dir / "frames"), expectedNames);

    const bmp::Image original = DecodeFile(input);
    for (std::size_t i = 0; i < expectedNames.size(); ++i) {
        SCOPED_TRACE(expectedNames[i]);
        bmp::Image expected = original;
        // Each expectation starts from the original, not from the previous frame, and only the
        // pixel values are replaced, so everything else in the picture has to stay as it was.
        expected.Values = MovedByWindowRun(original, GetParam().StepsOfEachFrame[i]);
        ExpectSameStoredPicture(DecodeFile((fs::path(dir / "frames") / expectedNames[i]).string()),
                                expected);
    }
}

// Frames fall on steps 0, k, 2k and so on up to n, which makes n / k + 1 files, rounded down: 7
// and 2 give 4, while 4 and 5 give only the untouched picture. Without options, both n and k are
// 1.
INSTANTIATE_TEST_SUITE_P(
    Counts, Frames,
    testing::Values(FramesCase{"EveryStep", {"-n", "3"}, {0, 1, 2, 3}},
                    FramesCase{"EverySecondUpToSeven", {"-n", "7", "--every", "2"}, {0, 2, 4, 6}},
                    FramesCase{"EveryThirdUpToSix", {"-n", "6", "--every", "3"}, {0, 3, 6}},
                    FramesCase{"EveryLargerThanCount", {"-n", "4", "--every", "5"}, {0}},
                    FramesCase{"ZeroCount", {"-n", "0"}, {0}},
                    FramesCase{"DefaultCount", {}, {0, 1}},
                    FramesCase{"ThroughAWholePeriod", {"-n", "24", "--every", "12"}, {0, 12, 24}}),
    [](const testing::TestParamInfo<FramesCase>& info) { return std::string(info.param.Name); });

TEST(FramesFolder, AnExistingFolderIsUsedAsItIs) {
    const TempFolder dir;
    fs::create_directory(dir / "frames");
    const CliResult result =
        RunCli({"frames", "-n", "1", TestPicture("pal1-10.bmp"), dir / "frames"});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(FileNames(dir / "frames"),
              (std::vector<std::string>{"frame_000000.bmp", "frame_000001.bmp"}));
}

// Argument is either a size or the path of a picture; Printed leaves out the final newline, which
// the test adds.
struct PeriodCase {
    const char* Name;
    std::string Argument;
    std::string Printed;
};

void PrintTo(const PeriodCase& periodCase, std::ostream* out) {
    *out << periodCase.Name;
}

class Period : public testing::TestWithParam<PeriodCase> {};

TEST_P(Period, PrintsTheNumberAlone) {
    const CliResult result = RunCli({"period", GetParam().Argument});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Out, GetParam().Printed + "\n");
    EXPECT_EQ(result.Err, "");
}

// A leading zero does not mean octal: 0256 gives the same 192 as 256. 2147483648 is 2^31, too
// large for a signed 32-bit integer, and 4294967295 is the largest size accepted. File10 must
// agree with Ten, as both have size 10.
INSTANTIATE_TEST_SUITE_P(
    SizesAndFiles, Period,
    testing::Values(PeriodCase{"One", "1", "1"}, PeriodCase{"Two", "2", "3"},
                    PeriodCase{"Ten", "10", "30"}, PeriodCase{"N101", "101", "25"},
                    PeriodCase{"N256", "256", "192"}, PeriodCase{"LeadingZero", "0256", "192"},
                    PeriodCase{"TwoToThe31", "2147483648", "1610612736"},
                    PeriodCase{"Largest", "4294967295", "28181340"},
                    PeriodCase{"File10", TestPicture("pal1-10.bmp"), "30"},
                    PeriodCase{"File16", TestPicture("pal8rle-16.bmp"), "12"},
                    PeriodCase{"File13", TestPicture("rgb32-13.bmp"), "14"},
                    // Only the headers are read: the file has no pixels at all.
                    PeriodCase{"FileOfHeadersOnly", TestPicture("headers-only-4096.bmp"), "3072"}),
    [](const testing::TestParamInfo<PeriodCase>& info) { return std::string(info.param.Name); });

}  // namespace
