// How the real program reports wrong usage (exit code 2) and failed jobs (exit code 1).
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/cli/CliRunner.h"

namespace {

namespace fs = std::filesystem;

// A placeholder in the argument lists, replaced by a path inside the test's own folder.
const std::string kOut = "@OUT";

// One row of the table. Args is the command line after the program name, and ErrContains is only a
// part of the expected message, not the whole of it. Name becomes part of the test's name, so it
// must be unique in the table and made of letters, digits and underscores.
struct ErrorCase {
    const char* Name;
    std::vector<std::string> Args;
    int ExitCode;
    std::string ErrContains;
};

// GoogleTest finds this overload through the type's namespace and shows the case name in its
// reports instead of the raw bytes of the struct.
void PrintTo(const ErrorCase& errorCase, std::ostream* out) {
    *out << errorCase.Name;
}

class CliErrors : public testing::TestWithParam<ErrorCase> {};

// Each row runs in a new, empty folder, so whatever is found there afterwards, even a half-written
// or temporary file, was left by the program.
TEST_P(CliErrors, ExplainsOnStandardErrorAndWritesNothing) {
    const TempFolder dir;
    std::vector<std::string> args = GetParam().Args;
    // The path is filled in here because the folder exists only while the test runs, long after
    // the table was built. Only an argument equal to the whole placeholder is replaced, and the
    // change is made on a copy, since the parameter itself is constant.
    for (std::string& arg : args) {
        if (arg == kOut) {
            arg = dir / "out.bmp";
        }
    }
    const CliResult result = RunCli(args);
    EXPECT_EQ(result.ExitCode, GetParam().ExitCode);
    EXPECT_NE(result.Err.find(GetParam().ErrContains), std::string::npos) << result.Err;
    // Error text must stay out of standard output, where a caller reading the period, for example,
    // would take it for a result.
    EXPECT_EQ(result.Out, "");
    EXPECT_TRUE(fs::is_empty(dir.Path()));
}

// Rows with code 1 are well-formed commands that fail on a file or folder; rows with code 2 are
// refused for their arguments. Two of the numbers sit just past a limit: 9223372036854775808 is
// 2^63, one more than a signed 64-bit integer holds, and 4294967296 is 2^32, one more than the
// largest size that period accepts. In the --output-dir and frames rows the placeholder names a
// folder, which must not be created either.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliErrors,
    testing::Values(
        ErrorCase{"MissingFile",
                  {"scramble", TestPicture("no-such.bmp"), kOut},
                  1,
                  "Cannot open file " + TestPicture("no-such.bmp")},
        ErrorCase{"FolderAsInput", {"scramble", TestPicture(""), kOut}, 1, "Cannot open file"},
        ErrorCase{"TruncatedFile",
                  {"scramble", TestPicture("truncated-square.bmp"), kOut},
                  1,
                  "Cannot read picture " + TestPicture("truncated-square.bmp")},
        // Headers of a 3000 x 2000 picture and no pixels.
        ErrorCase{"HeadersOnly",
                  {"scramble", TestPicture("headers-only-3000x2000.bmp"), kOut},
                  1,
                  "Cannot read picture " + TestPicture("headers-only-3000x2000.bmp")},
        ErrorCase{
            "PeriodMissingFile", {"period", TestPicture("no-such.bmp")}, 1, "Cannot open file"},
        ErrorCase{"OutputFolderMissing",
                  {"scramble", TestPicture("pal1-10.bmp"), TestPicture("no-such/out.bmp")},
                  1,
                  "Cannot create file"},
        ErrorCase{
            "OutputFolderIsAFile",
            {"scramble", "--output-dir", TestPicture("pal4-12.bmp"), TestPicture("pal1-10.bmp")},
            1,
            "Cannot create folder " + TestPicture("pal4-12.bmp")},
        ErrorCase{"FramesFolderIsAFile",
                  {"frames", TestPicture("pal1-10.bmp"), TestPicture("pal4-12.bmp")},
                  1,
                  "Cannot create folder " + TestPicture("pal4-12.bmp")},
        ErrorCase{"CountNotANumber",
                  {"scramble", "-n", "abc", TestPicture("pal1-10.bmp"), kOut},
                  2,
                  "--count: must be a whole number"},
        ErrorCase{"CountNegative",
                  {"scramble", "-n", "-5", TestPicture("pal1-10.bmp"), kOut},
                  2,
                  "--count: must be a whole number"},
        ErrorCase{"CountTooLarge",
                  {"unscramble", "-n", "9223372036854775808", TestPicture("pal1-10.bmp"), kOut},
                  2,
                  "--count: must be a whole number"},
        ErrorCase{"CountHexadecimal",
                  {"scramble", "-n", "0x10", TestPicture("pal1-10.bmp"), kOut},
                  2,
                  "--count"},
        ErrorCase{
            "CountMissing", {"scramble", TestPicture("pal1-10.bmp"), kOut, "-n"}, 2, "--count"},
        ErrorCase{"EveryZero",
                  {"frames", "--every", "0", TestPicture("pal1-10.bmp"), kOut},
                  2,
                  "--every: must be a whole number from 1"},
        ErrorCase{"UnknownCommand", {"shuffle", TestPicture("pal1-10.bmp"), kOut}, 2, "shuffle"},
        ErrorCase{"NoCommand", {}, 2, "Give a command"},
        ErrorCase{
            "UnknownOption", {"scramble", "--fast", TestPicture("pal1-10.bmp"), kOut}, 2, "--fast"},
        ErrorCase{"OneFileWithoutFolder",
                  {"scramble", TestPicture("pal1-10.bmp")},
                  2,
                  "Give INPUT and OUTPUT"},
        ErrorCase{"ThreeFilesWithoutFolder",
                  {"scramble", TestPicture("pal1-10.bmp"), TestPicture("pal4-12.bmp"), kOut},
                  2,
                  "Give INPUT and OUTPUT"},
        ErrorCase{"NoFiles", {"scramble"}, 2, "files"},
        ErrorCase{"SameNameTwiceIntoFolder",
                  {"scramble", "--output-dir", kOut, TestPicture("pal1-10.bmp"),
                   TestPicture("pal1-10.bmp")},
                  2,
                  "Two inputs would both be written to"},
        ErrorCase{"PeriodZero", {"period", "0"}, 2, "The size must be a whole number from 1"},
        ErrorCase{"PeriodTooLarge",
                  {"period", "4294967296"},
                  2,
                  "The size must be a whole number from 1"},
        ErrorCase{"PeriodMissing", {"period"}, 2, "size"},
        ErrorCase{"FramesWithoutFolder", {"frames", TestPicture("pal1-10.bmp")}, 2, "dir"}),
    [](const testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.Name); });

// The two bad inputs stand between two good ones, so finding rgb24-20.bmp proves that the run went
// on after both kinds of failure. One failed input is enough for exit code 1, even though other
// results were written. The test does not create the folder "out"; the program has to.
TEST(CliBatch, GoesOnPastAFailedInputAndFailsAtTheEnd) {
    const TempFolder dir;
    const CliResult result =
        RunCli({"scramble", "--output-dir", dir / "out", TestPicture("pal1-10.bmp"),
                TestPicture("truncated-square.bmp"), TestPicture("no-such.bmp"),
                TestPicture("rgb24-20.bmp")});
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_NE(result.Err.find("truncated-square.bmp"), std::string::npos) << result.Err;
    EXPECT_NE(result.Err.find("no-such.bmp"), std::string::npos) << result.Err;
    EXPECT_TRUE(fs::exists(dir / "out/pal1-10.bmp"));
    EXPECT_TRUE(fs::exists(dir / "out/rgb24-20.bmp"));
    // A failed input must not leave an empty or partial file under its name.
    EXPECT_FALSE(fs::exists(dir / "out/truncated-square.bmp"));
}

// The output holds a valid picture before the run and the input cannot be read. Emptying the
// output before the input has been decoded would lose that picture and fail the test.
TEST(CliFailure, LeavesAnExistingOutputAsItWas) {
    const TempFolder dir;
    const std::string output = dir / "keep.bmp";
    fs::copy_file(TestPicture("pal4-12.bmp"), output);
    const CliResult result = RunCli({"scramble", TestPicture("truncated-square.bmp"), output});
    EXPECT_EQ(result.ExitCode, 1);
    // The comparison is between decoded pictures, with the file that keep.bmp was copied from as
    // the reference.
    ExpectSameStoredPicture(DecodeFile(output), DecodeFile(TestPicture("pal4-12.bmp")));
}

TEST(CliInfo, VersionPrintsTheProjectVersion) {
    const CliResult result = RunCli({"--version"});
    EXPECT_EQ(result.ExitCode, 0);
    // The whole output is compared, so an extra line or a missing newline fails too. The
    // std::string on the left is what lets + join the pieces.
    EXPECT_EQ(result.Out, std::string("torvelle-cli ") + TORVELLE_VERSION + "\n");
    EXPECT_EQ(result.Err, "");
}

TEST(CliInfo, HelpListsEveryCommand) {
    const CliResult result = RunCli({"--help"});
    EXPECT_EQ(result.ExitCode, 0);
    for (const char* command : {"scramble", "unscramble", "period", "frames"}) {
        EXPECT_NE(result.Out.find(command), std::string::npos) << command;
    }
    EXPECT_EQ(result.Err, "");
}

// Asking for help takes precedence over the required arguments: frames without a folder is
// otherwise wrong usage with exit code 2, but here it must succeed.
TEST(CliInfo, EachCommandHasItsOwnHelp) {
    const CliResult result = RunCli({"frames", "--help"});
    EXPECT_EQ(result.ExitCode, 0);
    EXPECT_NE(result.Out.find("--every"), std::string::npos) << result.Out;
}

}  // namespace
