// TIFF through the real program: scrambled and unscrambled as TIFF, the samples and tags come back
// as stored; written from other formats when the name asks; what cannot be held refused with the
// reason and nothing written, what is left out told.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "formats/png/PngImage.h"
#include "formats/tiff/TiffImage.h"
#include "tests/cli/CliRunner.h"
#include "tests/support/FileBytes.h"
#include "tests/support/Pam.h"

namespace {

namespace fs = std::filesystem;

// Runs the program on stored TIFF files and checks its exit code, its messages and the files it
// leaves. A case names a file, TiffPath makes its path, RunCli passes it to the program, and
// DecodeTiff reads input and output in the test process so they can be compared field by field.
// Expected values come from the decoded input, from a reference picture beside it, or from the
// exact text of a message. Each test writes into a TempFolder of its own, so the refusal tests can
// demand that the folder stays empty.
const fs::path kTiffs = TORVELLE_TEST_DATA "/tiff";

// Takes the name without its extension. A name may carry a subfolder, so "bad/magick-cmyk" gives
// bad/magick-cmyk.tif under kTiffs.
std::string TiffPath(const std::string& name) {
    return (kTiffs / (name + ".tif")).string();
}

tif::Image DecodeTiff(const std::string& file) {
    return tif::Decode(ReadBytes(file));
}

// Everything but the pixels, as the codec holds it.
void ExpectSameButPixels(const tif::Image& written, const tif::Image& read) {
    // These are EXPECT checks, not ASSERT, so one run reports every field that differs.
    EXPECT_EQ(written.Width, read.Width);
    EXPECT_EQ(written.Height, read.Height);
    EXPECT_EQ(written.Colour, read.Colour);
    EXPECT_EQ(written.Extra, read.Extra);
    EXPECT_EQ(written.BitsPerSample, read.BitsPerSample);
    EXPECT_EQ(written.ColourMap, read.ColourMap);
    EXPECT_EQ(written.Compression, read.Compression);
    EXPECT_EQ(written.Predictor, read.Predictor);
    // Byte order and the BigTIFF layout belong to the container, not the picture, yet they must
    // survive too: a big-endian input has to come out big-endian.
    EXPECT_EQ(written.BigEndian, read.BigEndian);
    EXPECT_EQ(written.BigTiff, read.BigTiff);
    // The casts narrow the comparison to the CarriedTags part of the image, which leaves Pixels
    // out. EXPECT_TRUE on == keeps a failure from dumping the tag contents.
    EXPECT_TRUE(static_cast<const tif::CarriedTags&>(written) ==
                static_cast<const tif::CarriedTags&>(read));
}

class TiffThroughTheCli : public testing::TestWithParam<const char*> {};

TEST_P(TiffThroughTheCli, ScrambledAndUnscrambledKeepsEverySampleAndTag) {
    // Decoded before the program runs, as the reference for both the scrambled and the restored
    // file.
    const tif::Image original = DecodeTiff(TiffPath(GetParam()));
    const TempFolder dir;
    const CliResult scrambled =
        RunCli({"scramble", "-n", "3", TiffPath(GetParam()), dir / "scrambled.tif"});
    // ASSERT, because the decode below needs the file this run should have written.
    ASSERT_EQ(scrambled.ExitCode, 0) << scrambled.Err;
    EXPECT_EQ(scrambled.Err, "");
    const tif::Image moved = DecodeTiff(dir / "scrambled.tif");
    ExpectSameButPixels(moved, original);
    // Without this check a program that merely copied its input would pass the whole test. It
    // needs 3 steps to really move pixels, so a file added to the list must not have a period that
    // divides 3.
    EXPECT_FALSE(moved.Pixels == original.Pixels);

    // Reads the program's own output rather than the stored file, and writes to .tiff where the
    // first run wrote to .tif, so both spellings are covered.
    const CliResult back =
        RunCli({"unscramble", "-n", "3", dir / "scrambled.tif", dir / "back.tiff"});
    ASSERT_EQ(back.ExitCode, 0) << back.Err;
    const tif::Image unscrambled = DecodeTiff(dir / "back.tiff");
    ExpectSameButPixels(unscrambled, original);
    EXPECT_TRUE(unscrambled.Pixels == original.Pixels);
}

INSTANTIATE_TEST_SUITE_P(Files, TiffThroughTheCli,
                         testing::Values("pillow-rgb8-lzw", "pillow-tags", "pillow-icc",
                                         "magick-rgb16-lzw-predictor", "magick-palette4",
                                         "magick-gray1-group4", "magick-rgba-associated",
                                         "magick-orientation-6", "tiffcp-tiled-separate",
                                         "tiffcp-bigtiff", "tiffcp-big-endian16", "tiffcp-zstd"),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter name, so "pillow-rgb8-lzw" becomes "pillow_rgb8_lzw".
                             std::string name = info.param;
                             for (char& c : name) {
                                 c = c == '-' ? '_' : c;
                             }
                             return name;
                         });

// A whole period brings back the pixels read; a file the program wrote comes back byte for byte.
TEST(TiffPeriod, GivesBackThePictureAndTheProgramsOwnFileExactly) {
    const std::string input = TiffPath("pillow-rgb8-square-24");
    const CliResult period = RunCli({"period", input});
    ASSERT_EQ(period.ExitCode, 0) << period.Err;
    // Keeps the leading digits of the output: "12 steps" would give "12". If nothing but digits
    // was printed, the search returns npos and substr keeps the whole text.
    const std::string steps = period.Out.substr(0, period.Out.find_first_not_of("0123456789"));
    const TempFolder dir;
    // The input came from another encoder, so only its pixels are compared here. own.tif then
    // serves as the starting point for the byte comparison.
    ASSERT_EQ(RunCli({"scramble", "-n", steps, input, dir / "own.tif"}).ExitCode, 0);
    EXPECT_TRUE(DecodeTiff(dir / "own.tif").Pixels == DecodeTiff(input).Pixels);
    // Both files now come from the same writer with the same pixels, so any difference in bytes is
    // a tag or an encoding choice lost on the second pass.
    ASSERT_EQ(RunCli({"scramble", "-n", steps, dir / "own.tif", dir / "again.tif"}).ExitCode, 0);
    EXPECT_TRUE(ReadBytes(dir / "again.tif") == ReadBytes(dir / "own.tif"));
}

// Zero steps leave each pixel in place, so the TIFF can be compared directly with the PNG's
// decode.
TEST(TiffOutputName, APngNamedTifIsWrittenDeflatedWithItsPixels) {
    const TempFolder dir;
    const std::string png = (fs::path(TORVELLE_TEST_DATA) / "png" / "rgb16-16.png").string();
    // The second name checks that the extension is recognised in capitals as well.
    for (const char* name : {"out.tif", "OUT.TIFF"}) {
        const CliResult result = RunCli({"scramble", "-n", "0", png, dir / name});
        ASSERT_EQ(result.ExitCode, 0) << result.Err;
        const tif::Image written = DecodeTiff(dir / name);
        // A PNG brings no TIFF compression or predictor to carry over, so these two are the
        // defaults for pictures converted from another format.
        EXPECT_EQ(written.Compression, tif::kAdobeDeflate);
        EXPECT_EQ(written.Predictor, tif::kHorizontalPredictor);
        EXPECT_EQ(written.BitsPerSample, 16);
        // The two pixel buffers are compared as they are, so both decoders must hold 16-bit
        // samples in the same byte order.
        EXPECT_TRUE(written.Pixels == png::Decode(ReadBytes(png)).Pixels);
    }
}

TEST(TiffOutputName, StaysTiffUnlessItAsksForAnotherFormat) {
    const TempFolder dir;
    // The name has no extension, so the input's format decides.
    ASSERT_EQ(RunCli({"scramble", "-n", "0", TiffPath("pillow-rgb8"), dir / "out"}).ExitCode, 0);
    EXPECT_TRUE(tif::HasTiffSignature(ReadBytes(dir / "out")));
    ASSERT_EQ(RunCli({"scramble", "-n", "0", TiffPath("magick-gray8-min-is-white"), dir / "o.png"})
                  .ExitCode,
              0);
    // In a min-is-white TIFF 0 means white, while in a gray PNG it means black. Stored samples
    // copied over unchanged would come out as a negative and fail against this reference.
    const PamPicture pillow = ReadPam(kTiffs / "magick-gray8-min-is-white.pam");
    EXPECT_TRUE(png::Decode(ReadBytes(dir / "o.png")).Pixels == pillow.Samples);
}

struct WarningCase {
    const char* Tiff;
    const char* Output;
    std::string Warning;  // after "torvelle-cli: warning: <input>: "
};

// GoogleTest finds this by argument type and prints it with a failure; the test names themselves
// are only index numbers.
void PrintTo(const WarningCase& warning, std::ostream* out) {
    *out << warning.Tiff << " to " << warning.Output;
}

class TiffWarning : public testing::TestWithParam<WarningCase> {};

// Leaving something out is a warning, not a failure: the exit code stays 0. The whole error output
// is compared, so a second warning or a missing one fails too.
TEST_P(TiffWarning, TellsWhatTheFileWrittenLeavesOut) {
    const TempFolder dir;
    const std::string input = TiffPath(GetParam().Tiff);
    const CliResult result = RunCli({"scramble", "-n", "2", input, dir / GetParam().Output});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Err, "torvelle-cli: warning: " + input + ": " + GetParam().Warning + "\n");
}

// The private tag is lost even from TIFF to TIFF. The tags of pillow-tags are lost only on the way
// to PNG: the round trip above writes the same file as TIFF and expects no warning.
INSTANTIATE_TEST_SUITE_P(
    Files, TiffWarning,
    testing::Values(
        WarningCase{"pillow-private-tag", "out.tif",
                    "the TIFF's Tag 65000 tag: Torvelle does not write it back"},
        WarningCase{"pillow-tags", "out.png",
                    "the TIFF's DocumentName, ImageDescription, Make, Model, Software, DateTime, "
                    "Artist and Copyright tags: PNG has no place for them"},
        WarningCase{"magick-orientation-6", "out.bmp",
                    "the TIFF's orientation (Orientation 6): BMP has no place for it; its pixels "
                    "are written as stored, not turned upright"}),
    [](const auto& info) { return std::to_string(info.index); });

// The input path is known when the cases are listed, but the output folder exists only once the
// test runs, hence the placeholder in Err.
struct RefusalCase {
    const char* Name;
    std::string Input;
    const char* Output;
    std::string Err;  // after "torvelle-cli: "; "@DIR/" stands for the test's folder
};

void PrintTo(const RefusalCase& refusal, std::ostream* out) {
    *out << refusal.Name;
}

std::string CannotRead(const std::string& bad, const std::string& why) {
    return "Cannot read picture " + TiffPath("bad/" + bad) + ": " + why;
}

class TiffRefusal : public testing::TestWithParam<RefusalCase> {};

// The full error text is rebuilt from the case, with the program's prefix in front and a newline
// behind, and compared exactly.
TEST_P(TiffRefusal, ExplainsWritesNothingAndExitsOne) {
    const TempFolder dir;
    const CliResult result =
        RunCli({"scramble", "-n", "3", GetParam().Input, dir / GetParam().Output});
    EXPECT_EQ(result.ExitCode, 1) << result.Err;
    std::string err = "torvelle-cli: " + GetParam().Err + "\n";
    // Replaces the first placeholder only, which is enough while no message names the folder
    // twice. The 5 is the length of "@DIR/", and joining the folder with an empty name has to
    // supply the trailing slash that the placeholder took with it.
    if (const std::size_t at = err.find("@DIR/"); at != std::string::npos) {
        err.replace(at, 5, dir / "");
    }
    EXPECT_EQ(result.Err, err);
    // An empty folder also rules out a partly written output left behind.
    EXPECT_EQ(FileNames(dir.Path()), std::vector<std::string>{});
}

// Claim asks for 65520 x 65520 = 4292870400 pixels, about sixteen times the limit. In CutShort the
// strip starts at byte 715, inside the 815 bytes of the file, and only its end at 1408 lies
// outside, so testing the start alone would miss it. TransparentPalette is the one case whose
// input reads well and whose output is refused, and so the one that needs "@DIR/".
INSTANTIATE_TEST_SUITE_P(
    Cases, TiffRefusal,
    testing::Values(
        RefusalCase{"Pages", TiffPath("bad/pillow-three-pages"), "out.tif",
                    CannotRead("pillow-three-pages",
                               "The TIFF file has 3 pages; Torvelle takes single pictures.")},
        RefusalCase{"Cmyk", TiffPath("bad/magick-cmyk"), "out.tif",
                    CannotRead("magick-cmyk",
                               "The TIFF file's colours are CMYK (separated "
                               "inks), which Torvelle cannot hold exactly.")},
        RefusalCase{"Float", TiffPath("bad/pillow-float"), "out.png",
                    CannotRead("pillow-float",
                               "The TIFF file's samples are floating point, "
                               "which Torvelle cannot hold exactly.")},
        RefusalCase{"Jpeg", TiffPath("bad/tiffcp-jpeg"), "out.tif",
                    CannotRead("tiffcp-jpeg",
                               "The TIFF file's pixels are JPEG-compressed, which loses detail; "
                               "Torvelle reads TIFF pictures stored without loss (open a JPEG "
                               "file itself instead).")},
        RefusalCase{"Claim", TiffPath("bad/claims-65520x65520"), "out.tif",
                    CannotRead("claims-65520x65520",
                               "The TIFF file claims 65520 x 65520 pixels, more than this "
                               "program accepts (268435456).")},
        RefusalCase{"CutShort", TiffPath("bad/strip-past-the-end"), "out.tif",
                    CannotRead("strip-past-the-end",
                               "The TIFF file ends before its pixels do: its strip 0 would take "
                               "bytes 715 to 1408 of 815.")},
        RefusalCase{"TransparentPalette",
                    (fs::path(TORVELLE_TEST_DATA) / "png" / "pal4-20.png").string(), "out.tif",
                    "Cannot write @DIR/out.tif as TIFF: its palette gives colours transparency, "
                    "and a TIFF file holds transparency only as an alpha sample. Name it .png to "
                    "keep every pixel."}),
    [](const auto& info) { return std::string(info.param.Name); });

// One step gives two files, because frame 0 is the picture before any step. The input is a BMP, so
// the .tif names can only come from --format.
TEST(TiffFrames, AreWrittenAsTiffWhenAsked) {
    const TempFolder dir;
    const CliResult result =
        RunCli({"frames", "-n", "1", "--format", "tiff", TestPicture("rgb24-20.bmp"), dir / "f"});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(FileNames(dir / "f"),
              (std::vector<std::string>{"frame_000000.tif", "frame_000001.tif"}));
}

}  // namespace
