// "-" through the real program: standard output carries the very bytes the same command writes
// into a file, from standard input as from the file; and what cannot work (a terminal, frames, a
// folder, a broken pipe, a full disk) fails with a message instead of a picture or a crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/cli/CliRunner.h"
#include "tests/support/FileBytes.h"

namespace {

namespace fs = std::filesystem;

std::string DataFile(const std::string& name) {
    return (fs::path(TORVELLE_TEST_DATA) / name).string();
}

std::string FileText(const std::string& path) {
    const std::vector<std::uint8_t> bytes = ReadBytes(path);
    return {bytes.begin(), bytes.end()};
}

// A run with `input` as its standard input.
CliOptions FedFrom(const std::string& input) {
    CliOptions options;
    options.StandardInput = input;
    return options;
}

std::vector<std::string> Joined(std::vector<std::string> words,
                                const std::vector<std::string>& more) {
    words.insert(words.end(), more.begin(), more.end());
    return words;
}

struct PipeCase {
    const char* Name;
    std::vector<std::string> Command;  // the command and its options, before INPUT OUTPUT
    std::string Input;                 // under tests/data
    const char* Output;  // the name the file is written under; its extension picks the format
};

void PrintTo(const PipeCase& pipeCase, std::ostream* out) {
    *out << pipeCase.Name;
}

class StandardStreams : public testing::TestWithParam<PipeCase> {};

// Standard output takes the input's format (PNG for JPEG) unless --format says otherwise, which
// the extension of the file written says here; nothing else may come out with the picture.
TEST_P(StandardStreams, CarryTheBytesOfTheFileWritten) {
    const PipeCase& pipeCase = GetParam();
    const std::string input = DataFile(pipeCase.Input);
    const TempFolder dir;
    const std::string written = dir / pipeCase.Output;
    const CliResult fromFile = RunCli(Joined(pipeCase.Command, {input, written}));
    ASSERT_EQ(fromFile.ExitCode, 0) << fromFile.Err;
    const std::string expected = FileText(written);
    ASSERT_FALSE(expected.empty());

    const CliOptions piped = FedFrom(input);
    const CliResult bothStreams = RunCli(Joined(pipeCase.Command, {"-", "-"}), piped);
    EXPECT_EQ(bothStreams.ExitCode, 0) << bothStreams.Err;
    EXPECT_EQ(bothStreams.Err, "");
    EXPECT_TRUE(bothStreams.Out == expected) << "- - gave " << bothStreams.Out.size() << " bytes";

    const CliResult toOutput = RunCli(Joined(pipeCase.Command, {input, "-"}));
    EXPECT_EQ(toOutput.ExitCode, 0) << toOutput.Err;
    EXPECT_TRUE(toOutput.Out == expected) << "IN - gave " << toOutput.Out.size() << " bytes";

    const std::string fromInputFile = dir / ("piped-" + std::string(pipeCase.Output));
    const CliResult fromInput = RunCli(Joined(pipeCase.Command, {"-", fromInputFile}), piped);
    EXPECT_EQ(fromInput.ExitCode, 0) << fromInput.Err;
    EXPECT_EQ(fromInput.Out, "");
    EXPECT_TRUE(FileText(fromInputFile) == expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StandardStreams,
    testing::Values(
        // Its pixels move from row to row of the file read, nothing decoded.
        PipeCase{"UncompressedBmp", {"scramble", "-n", "3"}, "cli/rgb24-20.bmp", "out.bmp"},
        PipeCase{"RunLengthBmp", {"unscramble", "-n", "5"}, "cli/pal8rle-16.bmp", "out.bmp"},
        PipeCase{"Png", {"scramble", "-n", "3", "--key", "7,12"}, "png/rgb8-15.png", "out.png"},
        PipeCase{"JpegWrittenAsPng", {"scramble", "-n", "3"}, "jpeg/pillow-420.jpg", "out.png"},
        PipeCase{
            "PngAsBmp", {"scramble", "-n", "2", "--format", "bmp"}, "png/pal8-21.png", "out.bmp"},
        PipeCase{"JpegAsBmp", {"scramble", "--format", "BMP"}, "jpeg/pillow-gray.jpg", "out.bmp"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(StandardStreams, PeriodOfStandardInputIsThatOfTheFile) {
    for (const std::string name : {"cli/shapes/gray8-17x3.png", "jpeg/magick-orientation-6.jpg"}) {
        const std::string input = DataFile(name);
        const CliResult fromFile = RunCli({"period", "--key", "3,5", input});
        ASSERT_EQ(fromFile.ExitCode, 0) << fromFile.Err;
        const CliResult piped = RunCli({"period", "--key", "3,5", "-"}, FedFrom(input));
        EXPECT_EQ(piped.ExitCode, 0) << piped.Err;
        EXPECT_EQ(piped.Out, fromFile.Out) << name;
    }
}

// Placeholders in the argument lists and streams below.
const std::string kOut = "@OUT";            // a path inside the test's own folder
const std::string kTerminal = "@TERMINAL";  // a pseudo-terminal, as standard input or output

struct RefusalCase {
    const char* Name;
    std::vector<std::string> Args;
    std::string Input;   // standard input: a file under tests/data, kTerminal, or "" for nothing
    std::string Output;  // standard output: "" to capture it, kTerminal, or a device
    int ExitCode;
    std::string ErrContains;
};

void PrintTo(const RefusalCase& refusal, std::ostream* out) {
    *out << refusal.Name;
}

class StandardStreamsRefuse : public testing::TestWithParam<RefusalCase> {};

TEST_P(StandardStreamsRefuse, WithAMessageAndNothingWritten) {
    const RefusalCase& refusal = GetParam();
    const PseudoTerminal terminal;
    if ((refusal.Input == kTerminal || refusal.Output == kTerminal) && terminal.Path().empty()) {
        GTEST_SKIP() << terminal.Failure();
    }
    if (refusal.Output.starts_with("/dev/") && !fs::exists(refusal.Output)) {
        GTEST_SKIP() << refusal.Output << " is missing here";
    }
    const TempFolder dir;
    std::vector<std::string> args = refusal.Args;
    for (std::string& arg : args) {
        arg = arg == kOut                 ? dir / "out.png"
              : arg.starts_with("@DATA/") ? DataFile(arg.substr(6))
                                          : arg;
    }
    CliOptions options;
    options.TimeoutSeconds = 30;  // each refusal is quick; one that waits on the terminal is not
    options.StandardInput = refusal.Input == kTerminal ? terminal.Path()
                            : refusal.Input.empty()    ? "/dev/null"
                                                       : DataFile(refusal.Input);
    if (!refusal.Output.empty()) {
        options.StandardOutput = refusal.Output == kTerminal ? terminal.Path() : refusal.Output;
    }
    const CliResult result = RunCli(args, options);
    EXPECT_EQ(result.ExitCode, refusal.ExitCode);
    EXPECT_NE(result.Err.find(refusal.ErrContains), std::string::npos) << result.Err;
    EXPECT_EQ(result.Out, "");
    if (!terminal.Path().empty()) {
        EXPECT_EQ(terminal.Written(), "");
    }
    EXPECT_TRUE(fs::is_empty(dir.Path()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StandardStreamsRefuse,
    testing::Values(
        RefusalCase{"OutputIsATerminal",
                    {"scramble", "-", "-"},
                    "cli/rgb24-20.bmp",
                    kTerminal,
                    1,
                    "torvelle-cli: Refusing to write a picture to a terminal; redirect standard "
                    "output to a file or a pipe."},
        RefusalCase{"InputIsATerminal",
                    {"unscramble", "-", kOut},
                    kTerminal,
                    "",
                    1,
                    "Refusing to read a picture from a terminal"},
        RefusalCase{"PeriodInputIsATerminal", {"period", "-"}, kTerminal, "", 1, "from a terminal"},
        RefusalCase{"EmptyInput",
                    {"scramble", "-", kOut},
                    "",
                    "",
                    1,
                    "Cannot read picture from standard input: it is empty"},
        RefusalCase{"PeriodOfEmptyInput",
                    {"period", "-"},
                    "",
                    "",
                    1,
                    "Cannot read picture from standard input: it is empty"},
        RefusalCase{"InputNoPicture",
                    {"scramble", "-", "-"},
                    "cli/streams/make_streams.py",
                    "",
                    1,
                    "Cannot read picture from standard input: This is neither a BMP"},
        RefusalCase{"InputCutShort",
                    {"scramble", "-", kOut},
                    "cli/truncated-square.bmp",
                    "",
                    1,
                    "Cannot read picture from standard input: The BMP file is cut short"},
        RefusalCase{"FullDisk",
                    {"scramble", "-", "-"},
                    "cli/rgb24-20.bmp",
                    "/dev/full",
                    1,
                    "Cannot write standard output: No space left on device"},
        RefusalCase{"FormatCannotHoldThePicture",
                    {"scramble", "--format", "bmp", "@DATA/png/rgb16-16.png", "-"},
                    "",
                    "",
                    1,
                    "Cannot write standard output as BMP: its samples have 16 bits"},
        RefusalCase{"FramesFromStandardInput",
                    {"frames", "-", kOut},
                    "cli/rgb24-20.bmp",
                    "",
                    2,
                    "frames reads a picture file and writes a folder"},
        RefusalCase{"FramesIntoStandardOutput",
                    {"frames", "@DATA/cli/rgb24-20.bmp", "-"},
                    "",
                    "",
                    2,
                    "frames reads a picture file and writes a folder"},
        RefusalCase{"StandardInputIntoAFolder",
                    {"scramble", "--output-dir", kOut, "@DATA/cli/pal1-10.bmp", "-"},
                    "cli/rgb24-20.bmp",
                    "",
                    2,
                    "Standard input (-) cannot be an input with --output-dir"},
        RefusalCase{"FormatWithAFolder",
                    {"scramble", "--format", "png", "--output-dir", kOut, "@DATA/cli/pal1-10.bmp"},
                    "",
                    "",
                    2,
                    "--format is for a single OUTPUT"},
        RefusalCase{"FormatAgainstTheOutputsName",
                    {"scramble", "--format", "bmp", "@DATA/cli/pal1-10.bmp", kOut},
                    "",
                    "",
                    2,
                    "--format bmp and the name"}),
    [](const auto& info) { return std::string(info.param.Name); });

class ReaderGoesAway : public testing::TestWithParam<std::size_t> {};

// A 1024 x 1024 picture written as BMP: over a megabyte, far more than a pipe holds, so the
// reader is gone while most of it is still to be written.
TEST_P(ReaderGoesAway, FailsTheWriteWithAMessageInsteadOfDyingOfTheSignal) {
    const std::size_t taken = GetParam();
    CliOptions options;
    options.StandardInput = DataFile("cli/streams/gradient-1024.png");
    options.ReaderTakes = taken;
    const CliResult result = RunCli({"scramble", "--format", "bmp", "-", "-"}, options);
    EXPECT_EQ(result.ExitCode, 1) << result.Err;
    EXPECT_NE(result.Err.find("torvelle-cli: Cannot write standard output: Broken pipe"),
              std::string::npos)
        << result.Err;
    EXPECT_EQ(result.Out.size(), taken);
    EXPECT_TRUE(result.Out.starts_with(std::string("BM").substr(0, taken))) << result.Out;
}

// 0: gone before the first byte; 10: as `| head -c 10`.
INSTANTIATE_TEST_SUITE_P(Bytes, ReaderGoesAway, testing::Values(0, 10));

TEST(StandardStreams, HelpTellsOfTheDash) {
    for (const char* command : {"scramble", "unscramble", "period"}) {
        const CliResult help = RunCli({command, "--help"});
        EXPECT_EQ(help.ExitCode, 0);
        EXPECT_NE(help.Out.find("standard input"), std::string::npos) << command << help.Out;
    }
    EXPECT_NE(RunCli({"scramble", "--help"}).Out.find("--format"), std::string::npos);
}

}  // namespace
