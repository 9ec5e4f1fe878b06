// JPEG through the real program: read, scrambled and written as PNG, so that unscrambling gives
// back exactly the pixels Pillow decodes; never written, with the refusal before any work.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "files/FileIo.h"
#include "formats/png/PngImage.h"
#include "tests/cli/CliRunner.h"
#include "tests/support/FileBytes.h"
#include "tests/support/Netpbm.h"

namespace {

namespace fs = std::filesystem;

// Runs the program on JPEG inputs and compares the decoded PNG output with Netpbm files holding
// Pillow's decode of the same pictures. The round trip reads the JPEG once, and from then on works
// on the scrambled PNG, so no lossy step comes between scrambling and unscrambling. Refusal cases
// carry whole command lines and exact messages, with "@DIR/" replaced by WithFolder once the test
// has its folder. The remaining tests cover output names, an input named as its own output,
// periods of rotated photos and frames. All the JPEG inputs and references are found under this
// folder.
const fs::path kJpegs = TORVELLE_TEST_DATA "/jpeg";

std::string JpegPath(const std::string& name) {
    return (kJpegs / (name + ".jpg")).string();
}

png::Image DecodePng(const std::string& file) {
    return png::Decode(ReadBytes(file));
}

// Eight bytes are the full length of the PNG signature, so the rest of the file need not be read.
bool IsPngFile(const std::string& file) {
    return png::HasPngSignature(files::ReadFileStart(file, 8));
}

struct RoundTripCase {
    const char* Name;  // NAME.jpg under tests/data/jpeg, Pillow's decode in NAME.ppm or NAME.pgm
    const char* Reference;
    // The colour type expected in the scrambled PNG: a gray JPEG has to stay gray instead of being
    // widened to RGB.
    png::ColourType Colour;
};

void PrintTo(const RoundTripCase& roundTrip, std::ostream* out) {
    *out << roundTrip.Name;
}

class JpegThroughTheCli : public testing::TestWithParam<RoundTripCase> {};

TEST_P(JpegThroughTheCli, ScrambledAsPngAndUnscrambledGivesPillowsDecodeExactly) {
    const RoundTripCase& roundTrip = GetParam();
    const NetpbmPicture pillow = ReadNetpbm(kJpegs / roundTrip.Reference);
    const TempFolder dir;
    const CliResult scrambled =
        RunCli({"scramble", "-n", "3", JpegPath(roundTrip.Name), dir / "scrambled.png"});
    ASSERT_EQ(scrambled.ExitCode, 0) << scrambled.Err;
    const png::Image moved = DecodePng(dir / "scrambled.png");
    // Pillow's sizes are those of the upright picture, so for the rotated photo these two checks
    // also show that the orientation was applied before scrambling.
    EXPECT_EQ(moved.Width, pillow.Width);
    EXPECT_EQ(moved.Height, pillow.Height);
    EXPECT_EQ(moved.Colour, roundTrip.Colour);
    // Without this check, a program that merely copied the pixels in both directions would pass
    // the round trip.
    EXPECT_FALSE(moved.Pixels == pillow.Samples);

    const CliResult back =
        RunCli({"unscramble", "-n", "3", dir / "scrambled.png", dir / "back.png"});
    ASSERT_EQ(back.ExitCode, 0) << back.Err;
    EXPECT_TRUE(DecodePng(dir / "back.png").Pixels == pillow.Samples);
}

// Cases are named by index because the file names contain hyphens, which GoogleTest does not allow
// in case names.
INSTANTIATE_TEST_SUITE_P(
    Files, JpegThroughTheCli,
    testing::Values(
        RoundTripCase{"pillow-420", "pillow-420.ppm", png::ColourType::Rgb},
        RoundTripCase{"pillow-gray", "pillow-gray.pgm", png::ColourType::Gray},
        RoundTripCase{"pillow-progressive", "pillow-progressive.ppm", png::ColourType::Rgb},
        RoundTripCase{"magick-orientation-6", "magick-orientation-6.ppm", png::ColourType::Rgb},
        RoundTripCase{"cjpeg-arithmetic", "cjpeg-arithmetic.ppm", png::ColourType::Rgb}),
    [](const auto& info) { return std::to_string(info.index); });

struct OutputNameCase {
    const char* Output;
    bool WritesPng;  // else BMP
};

void PrintTo(const OutputNameCase& name, std::ostream* out) {
    *out << name.Output;
}

class JpegOutputName : public testing::TestWithParam<OutputNameCase> {};

// The input's own format is never written: any name but a BMP's gives PNG.
TEST_P(JpegOutputName, GivesPngUnlessItAsksForBmp) {
    const TempFolder dir;
    const std::string output = dir / GetParam().Output;
    const CliResult result = RunCli({"scramble", "-n", "3", JpegPath("pillow-420"), output});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(IsPngFile(output), GetParam().WritesPng);
    if (!GetParam().WritesPng) {
        // A BMP file starts with "BM". On an empty file, at() throws, which GoogleTest reports as
        // a failure, where plain indexing would read out of bounds.
        EXPECT_EQ(ReadBytes(output).at(0), 'B');
    }
}

// Unlike a GIF input, a JPEG cannot fall back to its own format, so "out" and "out.dat" give PNG.
INSTANTIATE_TEST_SUITE_P(Names, JpegOutputName,
                         testing::Values(OutputNameCase{"out", true},
                                         OutputNameCase{"out.dat", true},
                                         OutputNameCase{"out.PNG", true},
                                         OutputNameCase{"out.bmp", false}),
                         [](const auto& info) { return std::to_string(info.index); });

struct RefusalCase {
    const char* Name;
    std::vector<std::string> Args;  // "@DIR/" stands for the test's folder
    std::string Err;                // the message, "@DIR/" as in the arguments
};

void PrintTo(const RefusalCase& refusal, std::ostream* out) {
    *out << refusal.Name;
}

// Takes the text by value, so the shared case keeps its markers, and replaces one five-character
// marker per round until find reports none. "@DIR/out.jpg" becomes the folder's path followed by
// out.jpg.
std::string WithFolder(std::string text, const TempFolder& dir) {
    for (std::size_t at; (at = text.find("@DIR/")) != std::string::npos;) {
        text.replace(at, 5, dir / "");
    }
    return text;
}

// Only the file name varies, spelled as on the command line, so OUT.JPEG must appear in the
// message in capitals. The marker is left for WithFolder to fill in.
std::string NoJpegFor(const std::string& output) {
    return "torvelle-cli: Cannot write @DIR/" + output +
           ": Torvelle does not write JPEG files: scrambled pixels saved lossily can never be "
           "unscrambled exactly. Name the output .png.\n";
}

class JpegRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(JpegRefusal, ExplainsWritesNothingAndExitsOne) {
    const TempFolder dir;
    std::vector<std::string> args;
    for (const std::string& arg : GetParam().Args) {
        args.push_back(WithFolder(arg, dir));
    }
    const CliResult result = RunCli(args);
    EXPECT_EQ(result.ExitCode, 1) << result.Err;
    // The message goes through the same replacement as the arguments, with the same folder, so the
    // paths in both agree.
    EXPECT_EQ(result.Err, WithFolder(GetParam().Err, dir));
    EXPECT_EQ(FileNames(dir.Path()), std::vector<std::string>{});
}

// The first four cases are refused for the output's name, and the one with a BMP input shows that
// the input's format plays no part in it. The others have an acceptable output, or none, and fail
// on reading the JPEG. 65520 x 65520 is 4292870400 pixels, well over the 268435456 accepted.
INSTANTIATE_TEST_SUITE_P(
    Cases, JpegRefusal,
    testing::Values(
        RefusalCase{"JpgOutput",
                    {"scramble", "-n", "3", JpegPath("pillow-420"), "@DIR/out.jpg"},
                    NoJpegFor("out.jpg")},
        RefusalCase{"UpperCaseJpegOutput",
                    {"unscramble", JpegPath("pillow-gray"), "@DIR/OUT.JPEG"},
                    NoJpegFor("OUT.JPEG")},
        RefusalCase{"JpeOutputOfABmp",
                    {"scramble", TestPicture("rgb24-20.bmp"), "@DIR/out.jpe"},
                    NoJpegFor("out.jpe")},
        // Refused from the name alone: the input is not even opened.
        RefusalCase{"BeforeTheInputIsRead",
                    {"scramble", "@DIR/missing.bmp", "@DIR/out.jpg"},
                    NoJpegFor("out.jpg")},
        RefusalCase{"CutShort",
                    {"scramble", (kJpegs / "bad/truncated.jpg").string(), "@DIR/out.png"},
                    "torvelle-cli: Cannot read picture " + (kJpegs / "bad/truncated.jpg").string() +
                        ": The JPEG file ends before its picture does.\n"},
        RefusalCase{"Cmyk",
                    {"scramble", (kJpegs / "bad/pillow-cmyk.jpg").string(), "@DIR/out.png"},
                    "torvelle-cli: Cannot read picture " +
                        (kJpegs / "bad/pillow-cmyk.jpg").string() +
                        ": The JPEG file's colours are CMYK (four components), which Torvelle "
                        "cannot hold exactly.\n"},
        RefusalCase{"Damaged",
                    {"frames", (kJpegs / "bad/restart-marker-in-scan.jpg").string(), "@DIR/f"},
                    "torvelle-cli: Cannot read picture " +
                        (kJpegs / "bad/restart-marker-in-scan.jpg").string() +
                        ": The JPEG file is damaged: premature end of data segment.\n"},
        RefusalCase{"ClaimOverTheCap",
                    {"period", (kJpegs / "bad/claims-65520x65520.jpg").string()},
                    "torvelle-cli: Cannot read picture " +
                        (kJpegs / "bad/claims-65520x65520.jpg").string() +
                        ": The JPEG file claims 65520 x 65520 pixels, more than this program "
                        "accepts (268435456).\n"}),
    [](const auto& info) { return std::string(info.param.Name); });

// Input and output are the same path here, so opening the output for writing before refusing it
// would destroy the user's only copy. The photo is copied into the folder first, which keeps the
// test data out of reach.
TEST(JpegRefusal, LeavesAJpegInputNamedAsTheOutputAsItWas) {
    const TempFolder dir;
    fs::copy_file(JpegPath("pillow-420"), dir / "photo.jpg");
    const CliResult result = RunCli({"scramble", "-n", "3", dir / "photo.jpg", dir / "photo.jpg"});
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_TRUE(ReadBytes(dir / "photo.jpg") == ReadBytes(JpegPath("pillow-420")));
}

// A sideways-stored photo has the period of its upright shape: with the key 2,1, 21 x 33 and
// 33 x 21 pictures come back after different counts.
TEST(JpegPeriod, IsThatOfTheUprightPicture) {
    const CliResult upright = RunCli({"period", "--key", "2,1", "21", "33"});
    const CliResult stored = RunCli({"period", "--key", "2,1", "33", "21"});
    // The test rests on the two shapes having different periods: if they were equal, a program
    // that ignored the orientation would pass as well.
    ASSERT_NE(upright.Out, stored.Out);
    for (const char* name : {"magick-orientation-6", "pillow-orientation-8-little-endian"}) {
        const CliResult result = RunCli({"period", "--key", "2,1", JpegPath(name)});
        ASSERT_EQ(result.ExitCode, 0) << result.Err;
        EXPECT_EQ(result.Out, upright.Out) << name;
    }
}

TEST(JpegFrames, AreWrittenAsPngStartingWithPillowsDecode) {
    const TempFolder dir;
    const CliResult result = RunCli({"frames", "-n", "2", JpegPath("pillow-gray"), dir / "f"});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(
        FileNames(dir / "f"),
        (std::vector<std::string>{"frame_000000.png", "frame_000001.png", "frame_000002.png"}));
    // Frame 0 is the picture before any step, so it must equal Pillow's decode directly, with no
    // unscrambling.
    EXPECT_TRUE(DecodePng((fs::path(dir / "f") / "frame_000000.png").string()).Pixels ==
                ReadNetpbm(kJpegs / "pillow-gray.pgm").Samples);
}

}  // namespace
