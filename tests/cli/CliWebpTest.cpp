// WebP through the real program: a lossless file scrambled and unscrambled as WebP gives back
// Pillow's decode with its alpha, profile and metadata, and a whole period gives back our own file
// byte for byte; a lossy file goes out as PNG unless the name asks for WebP, which is then written
// lossless; what WebP cannot hold, and what cannot be read, is refused before anything is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "files/FileIo.h"
#include "formats/png/PngImage.h"
#include "formats/webp/WebpImage.h"
#include "tests/cli/CliRunner.h"
#include "tests/support/FileBytes.h"

namespace {

namespace fs = std::filesystem;

// Runs the program on stored WebP files and judges what it writes by signature, by decoded samples
// and by exact error text. Pixels are checked against reference PNG files that lie beside the
// inputs under the same names, so a mistake in the program's own WebP decoder cannot hide by
// occurring on both sides. Metadata has no such reference and is compared with the decoded input.
// Each test works in a TempFolder of its own, and the refusal cases reach that folder through a
// placeholder filled in when the test runs.
const fs::path kWebps = TORVELLE_TEST_DATA "/webp";

std::string WebpPath(const std::string& name) {
    return (kWebps / (name + ".webp")).string();
}

// Pillow's decode of NAME.webp.
png::Image Pillows(const std::string& name) {
    // A new input whose pixels are to be compared needs a PNG of the same base name next to it.
    return png::Decode(ReadBytes(kWebps / (name + ".png")));
}

webp::Image DecodeWebp(const std::string& file) {
    return webp::Decode(ReadBytes(file));
}

// Eight bytes are the whole PNG signature, so the rest of the file need not be read.
bool IsPngFile(const std::string& file) {
    return png::HasPngSignature(files::ReadFileStart(file, 8));
}

class LosslessWebpThroughTheCli : public testing::TestWithParam<const char*> {};

TEST_P(LosslessWebpThroughTheCli, ScrambledAsWebpAndUnscrambledGivesPillowsDecodeAndTheChunks) {
    const std::string name = GetParam();
    // Kept for the alpha flag and the metadata; the pixels are judged against the reference
    // instead.
    const webp::Image read = DecodeWebp(WebpPath(name));
    const png::Image pillow = Pillows(name);
    const TempFolder dir;
    // "moved" has no extension, so this also checks that a lossless input stays WebP: the decode
    // below would not accept another format.
    const CliResult scrambled = RunCli({"scramble", "-n", "3", WebpPath(name), dir / "moved"});
    ASSERT_EQ(scrambled.ExitCode, 0) << scrambled.Err;
    EXPECT_EQ(scrambled.Err, "");
    const webp::Image moved = DecodeWebp(dir / "moved");
    // Rules out a program that copies its input, which would otherwise pass the round trip.
    EXPECT_FALSE(moved.Pixels == pillow.Pixels);
    EXPECT_EQ(moved.HasAlpha, read.HasAlpha);

    const CliResult back = RunCli({"unscramble", "-n", "3", dir / "moved", dir / "back.webp"});
    ASSERT_EQ(back.ExitCode, 0) << back.Err;
    const webp::Image unscrambled = DecodeWebp(dir / "back.webp");
    // The expected flag comes from the reference's colour type: RGBA means alpha, anything else
    // means none.
    EXPECT_EQ(unscrambled.HasAlpha, pillow.Colour == png::ColourType::Rgba);
    EXPECT_TRUE(unscrambled.Pixels == pillow.Pixels);
    // The profile, Exif and XMP have by now been written and read twice, so a loss in either run
    // shows here.
    EXPECT_TRUE(unscrambled.IccProfile == read.IccProfile);
    EXPECT_TRUE(unscrambled.Exif == read.Exif);
    EXPECT_TRUE(unscrambled.Xmp == read.Xmp);
}

// The file names contain dashes, which GoogleTest does not allow in test names, so the index is
// used.
INSTANTIATE_TEST_SUITE_P(Files, LosslessWebpThroughTheCli,
                         testing::Values("pillow-lossless-square-32", "cwebp-lossless-alpha-exact",
                                         "pillow-icc", "webpmux-icc-exif-xmp"),
                         [](const auto& info) { return std::to_string(info.index); });

// A file the program wrote comes back byte for byte after a whole period, as the program counts it.
TEST(WebpPeriod, GivesBackTheFileWeWroteByteForByte) {
    const TempFolder dir;
    // Starts from a file the program wrote itself, since another encoder's bytes could not be
    // expected back. No step count or key is given, so the defaults apply, and the runs below must
    // use the same key for the period to fit.
    ASSERT_EQ(RunCli({"scramble", WebpPath("webpmux-icc-exif-xmp"), dir / "one.webp"}).ExitCode, 0);
    const CliResult period = RunCli({"period", dir / "one.webp"});
    ASSERT_EQ(period.ExitCode, 0) << period.Err;
    // Takes the first line without its newline. That line must be the bare number, because it is
    // handed to -n as it stands.
    const std::string whole = period.Out.substr(0, period.Out.find('\n'));
    ASSERT_EQ(RunCli({"scramble", "-n", whole, dir / "one.webp", dir / "whole.webp"}).ExitCode, 0);
    EXPECT_TRUE(ReadBytes(dir / "whole.webp") == ReadBytes(dir / "one.webp"));
}

struct OutputNameCase {
    const char* Input;    // NAME under tests/data/webp
    const char* Output;   // in the test's folder; "-" for standard output
    const char* Written;  // "png", "webp" or "bmp"
};

// Shown when a case fails, since the test names are only index numbers.
void PrintTo(const OutputNameCase& name, std::ostream* out) {
    *out << name.Input << " -> " << name.Output;
}

class WebpOutputName : public testing::TestWithParam<OutputNameCase> {};

// A lossy file is not written in its own format unless the name asks for it: WebP would hold it
// lossless. A lossless one stays WebP.
TEST_P(WebpOutputName, GivesPngForALossyInputUnlessItAsksForAnotherFormat) {
    const OutputNameCase& name = GetParam();
    const TempFolder dir;
    // Converted to a string first: comparing the two char pointers would compare addresses, not
    // text.
    const bool toStandardOutput = std::string(name.Output) == "-";
    // The dash must reach the program alone. Joined to the folder it would name an ordinary file.
    const std::string output = toStandardOutput ? "-" : dir / name.Output;
    const CliResult result = RunCli({"scramble", "-n", "3", WebpPath(name.Input), output});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    // Captured output and file contents end up in the same type, so the checks below serve both.
    const std::vector<std::uint8_t> bytes =
        toStandardOutput ? std::vector<std::uint8_t>(result.Out.begin(), result.Out.end())
                         : ReadBytes(output);
    const std::string written(name.Written);
    // Each of the three lines compares two truth values, so the expected format must match and the
    // other two must not: for "png" the results have to be true, false, false.
    EXPECT_EQ(png::HasPngSignature(bytes), written == "png");
    EXPECT_EQ(webp::HasWebpSignature(bytes), written == "webp");
    // One byte is enough here, as PNG starts with 0x89 and WebP with the R of RIFF. An empty
    // output makes at() throw, which fails the test instead of reading past the end.
    EXPECT_EQ(bytes.at(0) == 'B', written == "bmp");
}

// "out.dat" shows that an unknown extension counts like none, and "out.WEBP" that capitals are
// accepted. The two "-" cases show that standard output follows the same rule as a name without an
// extension: PNG for a lossy input, WebP for a lossless one.
INSTANTIATE_TEST_SUITE_P(Names, WebpOutputName,
                         testing::Values(OutputNameCase{"pillow-lossy", "out", "png"},
                                         OutputNameCase{"pillow-lossy", "out.dat", "png"},
                                         OutputNameCase{"cwebp-lossy-alpha", "-", "png"},
                                         OutputNameCase{"pillow-lossy", "out.WEBP", "webp"},
                                         OutputNameCase{"pillow-lossy", "out.bmp", "bmp"},
                                         OutputNameCase{"pillow-lossless", "out", "webp"},
                                         OutputNameCase{"pillow-lossless-alpha", "-", "webp"},
                                         OutputNameCase{"pillow-lossless", "out.png", "png"}),
                         [](const auto& info) { return std::to_string(info.index); });

// Written as WebP when asked, a lossy picture is kept lossless from then on: unscrambled, it is
// Pillow's decode of the lossy file, every sample.
TEST(LossyWebp, NamedWebpIsWrittenLosslessAndComesBackAsDecoded) {
    const TempFolder dir;
    const std::string input = WebpPath("cwebp-lossy-alpha");
    ASSERT_EQ(RunCli({"scramble", "-n", "5", input, dir / "moved.webp"}).ExitCode, 0);
    // Looks at the intermediate file itself, so a lossy write is reported at its source and not
    // only as differing samples after the way back.
    EXPECT_TRUE(webp::ReadHeaders(ReadBytes(dir / "moved.webp")).Lossless);
    // Goes out as PNG so that the result can be compared with the reference in the same image
    // type.
    ASSERT_EQ(RunCli({"unscramble", "-n", "5", dir / "moved.webp", dir / "back.png"}).ExitCode, 0);
    const png::Image back = png::Decode(ReadBytes(dir / "back.png"));
    EXPECT_EQ(back.Colour, png::ColourType::Rgba);
    EXPECT_TRUE(back.Pixels == Pillows("cwebp-lossy-alpha").Pixels);
}

// Frames follow the rule for single files: the input's kind picks the format when none is asked
// for.
TEST(LossyWebp, FramesAreWrittenAsPngAndLosslessFramesAsWebp) {
    const TempFolder dir;
    ASSERT_EQ(RunCli({"frames", "-n", "1", WebpPath("pillow-lossy"), dir / "lossy"}).ExitCode, 0);
    EXPECT_EQ(FileNames(dir / "lossy"),
              (std::vector<std::string>{"frame_000000.png", "frame_000001.png"}));
    // Frame 0 is the picture before any step, so it must equal the reference decode. The folder is
    // turned into a path first so that the second slash joins path parts.
    EXPECT_TRUE(png::Decode(ReadBytes(fs::path(dir / "lossy") / "frame_000000.png")).Pixels ==
                Pillows("pillow-lossy").Pixels);
    ASSERT_EQ(RunCli({"frames", "-n", "1", WebpPath("pillow-lossless"), dir / "lossless"}).ExitCode,
              0);
    EXPECT_EQ(FileNames(dir / "lossless"),
              (std::vector<std::string>{"frame_000000.webp", "frame_000001.webp"}));
}

// The metadata no other format has a place for is told, and the file written all the same.
TEST(WebpConversion, WarnsOfTheExifAndXmpLeftBehind) {
    const TempFolder dir;
    const std::string input = WebpPath("pillow-exif-xmp");
    // Neither an extension nor --format asks for a format here, so the PNG is the program's own
    // choice, and the metadata is lost without the user having named PNG.
    const CliResult result = RunCli({"scramble", input, dir / "out"});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    // Compared in full, so both chunks must be told in one line and nothing else may be printed.
    EXPECT_EQ(result.Err, "torvelle-cli: warning: " + input +
                              ": the WebP's EXIF and XMP chunks: PNG has no place for them\n");
    EXPECT_TRUE(IsPngFile(dir / "out"));
}

// The unnamed namespace keeps this type apart from those of the same name in other test files,
// whose fields differ.
struct RefusalCase {
    const char* Name;
    std::vector<std::string> Args;  // "@DIR/" stands for the test's folder
    std::string Err;                // the message, "@DIR/" as in the arguments
};

void PrintTo(const RefusalCase& refusal, std::ostream* out) {
    *out << refusal.Name;
}

// Puts the test's folder in place of every "@DIR/", so "@DIR/out" becomes the path of "out" inside
// it. Arguments and expected messages go through the same function and therefore name the same
// path.
std::string WithFolder(std::string text, const TempFolder& dir) {
    // Searches from the start again after each replacement, which ends only because the folder's
    // own path does not contain the placeholder.
    for (std::size_t at; (at = text.find("@DIR/")) != std::string::npos;) {
        text.replace(at, 5, dir / "");
    }
    return text;
}

// Takes the file name with its extension, and returns the complete line with prefix and newline,
// ready to compare with the error output.
std::string CannotRead(const std::string& file, const std::string& why) {
    const std::string path = (kWebps / file).string();
    return "torvelle-cli: Cannot read picture " + path + ": " + why + "\n";
}

class WebpRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(WebpRefusal, ExplainsWritesNothingAndExitsOne) {
    const TempFolder dir;
    std::vector<std::string> args;
    // The parameter is const and holds only placeholders, so the real arguments are built as a new
    // list.
    for (const std::string& arg : GetParam().Args) {
        args.push_back(WithFolder(arg, dir));
    }
    const CliResult result = RunCli(args);
    EXPECT_EQ(result.ExitCode, 1) << result.Err;
    EXPECT_EQ(result.Err, WithFolder(GetParam().Err, dir));
    // Matters for the commands given an output path; the period cases name none, so for them the
    // folder is empty in any case.
    EXPECT_EQ(FileNames(dir.Path()), std::vector<std::string>{});
}

// The canvas of CanvasBomb has 16384 x 16384 = 268435456 pixels, exactly the limit and not above
// it, so only the mismatch with the 33 x 21 picture gets it refused. ClaimOverTheCap asks for
// 400000000 and fails on the limit itself. The last three cases read well and are refused on
// writing. Their advice depends on how WebP was asked for: an output named .webp is told to use
// .png, while PaletteAsWebp, which used the option, is told to leave out --format.
INSTANTIATE_TEST_SUITE_P(
    Cases, WebpRefusal,
    testing::Values(
        RefusalCase{"Animation",
                    {"scramble", (kWebps / "bad/pillow-animated-3.webp").string(), "@DIR/out"},
                    CannotRead("bad/pillow-animated-3.webp",
                               "The WebP file is an animation of 3 frames; Torvelle takes still "
                               "pictures only.")},
        RefusalCase{"AnimationPeriod",
                    {"period", (kWebps / "bad/img2webp-animated-2.webp").string()},
                    CannotRead("bad/img2webp-animated-2.webp",
                               "The WebP file is an animation of 2 frames; Torvelle takes still "
                               "pictures only.")},
        RefusalCase{"CutShort",
                    {"scramble", (kWebps / "bad/cut-lossy.webp").string(), "@DIR/out.png"},
                    CannotRead("bad/cut-lossy.webp",
                               "The WebP file ends before its RIFF container does (214 of its 322 "
                               "bytes).")},
        RefusalCase{"CanvasBomb",
                    {"frames", (kWebps / "bad/canvas-16384x16384.webp").string(), "@DIR/f"},
                    CannotRead("bad/canvas-16384x16384.webp",
                               "The WebP file's picture is 33 x 21 pixels, but its canvas (VP8X) "
                               "is 16384 x 16384.")},
        RefusalCase{"ClaimOverTheCap",
                    {"period", (kWebps / "bad/canvas-20000x20000.webp").string()},
                    CannotRead("bad/canvas-20000x20000.webp",
                               "The WebP file claims 20000 x 20000 pixels, more than this program "
                               "accepts (268435456).")},
        RefusalCase{"GrayNamedWebp",
                    {"scramble", TORVELLE_TEST_DATA "/png/gray8-12.png", "@DIR/out.webp"},
                    "torvelle-cli: Cannot write @DIR/out.webp as WebP: it is gray, and a WebP "
                    "file holds only 8-bit RGB or RGBA samples: it would come back in colour. "
                    "Name it .png to keep every pixel.\n"},
        RefusalCase{
            "PaletteAsWebp",
            {"scramble", "--format", "webp", TORVELLE_TEST_DATA "/png/pal4-20.png", "@DIR/out"},
            "torvelle-cli: Cannot write @DIR/out as WebP: its colours are a palette's, "
            "and a WebP file holds only 8-bit RGB or RGBA samples: it would come back "
            "without its palette. Leave out --format to keep every pixel.\n"},
        RefusalCase{"SixteenBitsNamedWebp",
                    {"unscramble", TORVELLE_TEST_DATA "/png/rgb16-16.png", "@DIR/out.webp"},
                    "torvelle-cli: Cannot write @DIR/out.webp as WebP: its samples have 16 bits, "
                    "and a WebP file holds only 8-bit RGB or RGBA samples. Name it .png to keep "
                    "every pixel.\n"}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
