// GIF through the real program: every colour index moves and comes back exactly, with the palette,
// transparency and every other byte but the compressed pixels as read; other formats' palette
// pictures named .gif are written as GIF; what GIF cannot hold, animations and damaged files are
// refused with their reasons, writing nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "formats/bmp/BmpImage.h"
#include "formats/gif/GifImage.h"
#include "formats/png/PngImage.h"
#include "tests/cli/CliRunner.h"
#include "tests/engine/ShearReference.h"
#include "tests/support/FileBytes.h"
#include "tests/support/GifFixtures.h"

namespace {

namespace fs = std::filesystem;
namespace reference = engine::shear_reference;

// Runs the command-line program on GIF files and checks its exit codes, messages and written
// files. The expected results mostly come from elsewhere: MovedLiterally walks the pixel map step
// by step, and GifReference cases carry the indices, palette and transparent entry Pillow read.
// Written files are decoded in the test process, so a wrong name or signature shows up apart from
// wrong pixels. Parameterised suites cover the round trips, the palette pictures of other formats,
// the output names and the refusals, while single tests cover periods, warnings, frames and
// standard streams. Tests that write files do so in a TempFolder of their own and share no output.
gif::Image DecodeGif(const std::string& file) {
    return gif::Decode(ReadBytes(file));
}

bool IsGif(const std::string& file) {
    return gif::HasGifSignature(ReadBytes(file));
}

// The indices after `count` steps of the map with the key 1,1, walked literally.
std::vector<std::uint8_t> MovedLiterally(const gif::Image& image, std::uint64_t count) {
    // Position numbers are stepped instead of colour indices, so places[i] names the source pixel
    // that ends up at i, and the loop below fetches its index. The key 1,1 has to match what the
    // program uses without --key, since the commands compared with this pass none.
    const std::vector<std::uint32_t> places = reference::SteppedLiterally(
        reference::Numbered(image.Width, image.Height), image.Width, image.Height, {1, 1}, count);
    std::vector<std::uint8_t> moved(places.size());
    for (std::size_t i = 0; i < places.size(); ++i) {
        moved[i] = image.Pixels[places[i]];
    }
    return moved;
}

// Flattens the table to red, green, blue for one entry after another, the layout PillowPalette is
// compared in. Two entries give six bytes, and an empty table gives an empty vector.
std::vector<std::uint8_t> PaletteBytes(const std::vector<gif::Colour>& table) {
    std::vector<std::uint8_t> bytes;
    for (const gif::Colour& colour : table) {
        bytes.insert(bytes.end(), {colour.Red, colour.Green, colour.Blue});
    }
    return bytes;
}

// Without a line break, find returns npos and substr then takes the whole text, so output of a
// single unterminated line works too. "12\nrest" gives "12".
std::string FirstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

class GifThroughTheCli : public testing::TestWithParam<GifReference> {};

TEST_P(GifThroughTheCli, ScrambleMovesEveryIndexAndKeepsEveryOtherByte) {
    const std::string input = GifPath(GetParam().Name);
    const TempFolder dir;
    const CliResult result = RunCli({"scramble", "-n", "3", input, dir / "s.gif"});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    // Staying within GIF loses nothing, so even a warning on the error stream counts as a failure
    // here.
    EXPECT_EQ(result.Err, "");
    const std::vector<std::uint8_t> written = ReadBytes(dir / "s.gif");
    // The compressed pixels are left out because moved indices compress to different bytes. They
    // are checked by decoding on the next line, so the two checks together cover the whole file.
    EXPECT_EQ(GifBytesButPixels(written), GifBytesButPixels(ReadBytes(input)));
    EXPECT_TRUE(gif::Decode(written).Pixels == MovedLiterally(DecodeGif(input), 3));
}

TEST_P(GifThroughTheCli, UnscrambleGivesBackPillowsIndicesPaletteAndTransparency) {
    const GifReference& pillow = GetParam();
    const std::string input = GifPath(pillow.Name);
    const TempFolder dir;
    ASSERT_EQ(RunCli({"scramble", "-n", "5", input, dir / "s.gif"}).ExitCode, 0);
    ASSERT_EQ(RunCli({"unscramble", "-n", "5", dir / "s.gif", dir / "u.gif"}).ExitCode, 0);
    const gif::Image back = DecodeGif(dir / "u.gif");
    // The comparison is with Pillow's indices, not with DecodeGif(input): a decoding mistake made
    // alike on the input and on the result would cancel out in the latter.
    EXPECT_TRUE(back.Pixels == PillowIndices(pillow));
    EXPECT_EQ(PaletteBytes(gif::ColourTable(back)), PillowPalette(pillow));
    const std::optional<std::uint8_t> transparent = gif::TransparentIndex(back);
    // A reference without transparency holds -1. Real indices are widened to int and run from 0 to
    // 255, so none can be mistaken for it.
    EXPECT_EQ(transparent ? int{*transparent} : -1, pillow.Transparent);
    EXPECT_EQ(GifBytesButPixels(ReadBytes(dir / "u.gif")), GifBytesButPixels(ReadBytes(input)));
}

// GoogleTest allows only letters, digits and underscores in case names. Reference names such as
// pillow-16-interlaced-21x18 contain hyphens, so the raw name would not do.
INSTANTIATE_TEST_SUITE_P(Writers, GifThroughTheCli, testing::ValuesIn(GifReferences()),
                         [](const auto& info) { return GifCaseName(info.param); });

// A whole period, as the program counts it, brings the indices back, and a file written here
// comes back byte for byte.
TEST(GifPeriod, AWholePeriodGivesBackTheFileWrittenHere) {
    const std::string input = GifPath("magick-interlaced-20x14");
    const CliResult period = RunCli({"period", input});
    ASSERT_EQ(period.ExitCode, 0) << period.Err;
    // The count goes back to the program as the text it printed, so no conversion in the test can
    // cut a large period short.
    const std::string count = FirstLine(period.Out);
    const TempFolder dir;
    ASSERT_EQ(RunCli({"scramble", "-n", count, input, dir / "once.gif"}).ExitCode, 0);
    // Only the indices are compared here, because the input came from another encoder, whose
    // compressed bytes may differ for the same picture.
    EXPECT_TRUE(DecodeGif(dir / "once.gif").Pixels == DecodeGif(input).Pixels);
    // This run starts from the program's own output, so the same indices pass through the same
    // encoder again and the files have to match byte for byte.
    ASSERT_EQ(RunCli({"scramble", "-n", count, dir / "once.gif", dir / "twice.gif"}).ExitCode, 0);
    EXPECT_EQ(ReadBytes(dir / "twice.gif"), ReadBytes(dir / "once.gif"));
}

// The picture scrambled is the GIF's own rectangle, not the logical screen around it.
TEST(GifPeriod, IsThatOfThePictureNotOfItsScreen) {
    const CliResult picture = RunCli({"period", "20", "12"});
    const CliResult screen = RunCli({"period", "48", "40"});
    // If both sizes had the same period, the last check could not tell the picture's rectangle
    // from its screen.
    ASSERT_NE(picture.Out, screen.Out);
    const CliResult result = RunCli({"period", GifPath("magick-offset-20x12-in-48x40")});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Out, picture.Out);
}

struct PaletteCase {
    // Doubles as the GoogleTest case name, so it must be unique within the suite and made of
    // letters, digits and underscores.
    const char* Name;
    const char* Input;  // under tests/data
};

// GoogleTest finds this overload through the parameter's namespace and prints the name in failure
// messages. Without it, the struct would be shown as raw bytes.
void PrintTo(const PaletteCase& palette, std::ostream* out) {
    *out << palette.Name;
}

// The macro must expand to a string literal, since the slash is joined to it by literal
// concatenation.
std::string DataPath(const std::string& name) {
    return std::string(TORVELLE_TEST_DATA "/") + name;
}

class PaletteIntoGif : public testing::TestWithParam<PaletteCase> {};

// Written as GIF and back in its own format, a palette picture keeps its indices, its palette
// (padded with black to a power of two) and its one transparent entry.
TEST_P(PaletteIntoGif, IsWrittenAsGifAndComesBackInItsOwnFormat) {
    const std::string input = DataPath(GetParam().Input);
    // The extension keeps its dot, so cli/pal1-10.bmp makes the second output back.bmp, and that
    // name is what asks the program for the original format.
    const std::string extension = fs::path(input).extension().string();
    const TempFolder dir;
    const CliResult scrambled = RunCli({"scramble", "-n", "3", input, dir / "s.gif"});
    ASSERT_EQ(scrambled.ExitCode, 0) << scrambled.Err;
    // Looks at the content, not the name: a program that ignored .gif and wrote the input's own
    // format would otherwise pass the round trip.
    ASSERT_TRUE(IsGif(dir / "s.gif"));
    const CliResult back =
        RunCli({"unscramble", "-n", "3", dir / "s.gif", dir / ("back" + extension)});
    ASSERT_EQ(back.ExitCode, 0) << back.Err;
    if (extension == ".bmp") {
        const bmp::Image original = DecodeFile(input);
        const bmp::Image restored = DecodeFile(dir / "back.bmp");
        EXPECT_EQ(restored.Values, original.Values);
        // Padding may make the restored palette longer: 13 colours come back as 16 entries, of
        // which the first 13 are compared. The size check has to stop the test first, because
        // std::equal reads as many restored entries as the original has.
        ASSERT_GE(restored.Palette.size(), original.Palette.size());
        EXPECT_TRUE(
            std::equal(original.Palette.begin(), original.Palette.end(), restored.Palette.begin()));
        return;
    }
    // Every input that is not a .bmp lands here and is read as PNG from back.png, so a case in a
    // third format would need a branch of its own.
    const png::Image original = png::Decode(ReadBytes(input));
    const png::Image restored = png::Decode(ReadBytes(dir / "back.png"));
    EXPECT_TRUE(restored.Pixels == original.Pixels);
    EXPECT_EQ(restored.Colour, png::ColourType::Palette);
    ASSERT_GE(restored.Palette.size(), original.Palette.size());
    EXPECT_TRUE(
        std::equal(original.Palette.begin(), original.Palette.end(), restored.Palette.begin()));
    EXPECT_EQ(restored.Transparent, original.Transparent);
}

// The inputs are compared as decoded pictures, so a run-length coded BMP may come back stored
// differently as long as its values agree.
INSTANTIATE_TEST_SUITE_P(
    Files, PaletteIntoGif,
    testing::Values(PaletteCase{"Bmp1", "cli/pal1-10.bmp"}, PaletteCase{"Bmp4", "cli/pal4-12.bmp"},
                    PaletteCase{"Bmp8", "cli/pal8-18.bmp"},
                    PaletteCase{"Bmp8Rle", "cli/pal8rle-16.bmp"},
                    PaletteCase{"Png1", "png/pal1-18.png"},
                    PaletteCase{"Png4Of13Colours", "cli/shapes/pal4-11x6.png"},
                    PaletteCase{"Png8", "png/pal8-21.png"},
                    PaletteCase{"PngOneClearEntry", "png/chunks/imagemagick-palette.png"}),
    [](const auto& info) { return std::string(info.param.Name); });

struct OutputNameCase {
    const char* Output;
    const char* Signature;  // the written file's first bytes
};

void PrintTo(const OutputNameCase& name, std::ostream* out) {
    *out << name.Output;
}

class GifOutputName : public testing::TestWithParam<OutputNameCase> {};

// A GIF input is written as GIF unless the output's name asks for another format.
TEST_P(GifOutputName, PicksTheFormatWritten) {
    const TempFolder dir;
    const std::string output = dir / GetParam().Output;
    const CliResult result =
        RunCli({"scramble", "-n", "2", GifPath("magick-transparent-16x16"), output});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    const std::vector<std::uint8_t> written = ReadBytes(output);
    const std::string signature = GetParam().Signature;
    // Only as many bytes as the signature has are compared: six for GIF89a, four for PNG, two for
    // BMP. In "\x89PNG" the escape ends before the P, which is no hexadecimal digit.
    EXPECT_EQ(std::string(written.begin(), written.begin() + signature.size()), signature);
}

// A missing or unknown extension falls back to the input's format, so "out" and "out.dat" become
// GIF. Cases are named by index because the dots in these file names are not allowed in GoogleTest
// names.
INSTANTIATE_TEST_SUITE_P(Names, GifOutputName,
                         testing::Values(OutputNameCase{"out", "GIF89a"},
                                         OutputNameCase{"out.dat", "GIF89a"},
                                         OutputNameCase{"OUT.GIF", "GIF89a"},
                                         OutputNameCase{"out.png", "\x89PNG"},
                                         OutputNameCase{"out.bmp", "BM"}),
                         [](const auto& info) { return std::to_string(info.index); });

// The cases are built before any test body has made its TempFolder, so paths inside that folder
// can only be written with a marker and filled in later.
struct RefusalCase {
    const char* Name;
    std::vector<std::string> Args;  // "@DIR/" stands for the test's folder
    std::string Err;                // the message, "@DIR/" as in the arguments
};

void PrintTo(const RefusalCase& refusal, std::ostream* out) {
    *out << refusal.Name;
}

// Replaces every marker, searching from the start again after each one until none is left, so a
// folder path containing "@DIR/" would never let it end. The 5 is the marker's length, slash
// included. The text is a copy, so the case itself keeps its markers.
std::string WithFolder(std::string text, const TempFolder& dir) {
    for (std::size_t at; (at = text.find("@DIR/")) != std::string::npos;) {
        text.replace(at, 5, dir / "");
    }
    return text;
}

// The reason must bring its own full stop, since only the line break is added after it.
std::string CannotRead(const std::string& path, const std::string& why) {
    return "torvelle-cli: Cannot read picture " + path + ": " + why + "\n";
}

// Here the reason comes without a full stop, which is added between the two sentences, while the
// advice brings its own. The marker stays in the result until WithFolder replaces it.
std::string NoGifFor(const std::string& why, const std::string& way) {
    return "torvelle-cli: Cannot write @DIR/out.gif as GIF: " + why + ". " + way + "\n";
}

// Ends in a space so that a case can append the kind of pixels, such as "RGB colours".
const std::string kPalettesOnly =
    "a GIF file holds palette pictures of up to 256 colours only, and this picture's pixels are ";

class GifRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(GifRefusal, ExplainsWritesNothingAndExitsOne) {
    const TempFolder dir;
    std::vector<std::string> args;
    for (const std::string& arg : GetParam().Args) {
        args.push_back(WithFolder(arg, dir));
    }
    const CliResult result = RunCli(args);
    EXPECT_EQ(result.ExitCode, 1) << result.Err;
    EXPECT_EQ(result.Err, WithFolder(GetParam().Err, dir));
    // An empty folder rules out a partial output and also any temporary file left behind by the
    // refused run.
    EXPECT_EQ(FileNames(dir.Path()), std::vector<std::string>{});
}

// The advice depends on the command: .png for a PNG input, .bmp for a BMP input, and leaving out
// --format where that option was given. The last case is refused on the claimed size: 65520 x
// 65520 is 4292870400 pixels, about sixteen times the 268435456 accepted.
INSTANTIATE_TEST_SUITE_P(
    Cases, GifRefusal,
    testing::Values(
        RefusalCase{"Animated",
                    {"scramble", GifPath("bad/pillow-animated-3-frames"), "@DIR/out.gif"},
                    CannotRead(GifPath("bad/pillow-animated-3-frames"),
                               "The GIF file is an animation of 3 frames; Torvelle takes still "
                               "pictures only, and would keep its first frame and lose the "
                               "others.")},
        RefusalCase{"RgbToGif",
                    {"scramble", DataPath("png/rgb8-15.png"), "@DIR/out.gif"},
                    NoGifFor(kPalettesOnly + "RGB colours", "Name it .png to keep every pixel.")},
        RefusalCase{"RgbBmpToGif",
                    {"unscramble", TestPicture("rgb24-20.bmp"), "@DIR/out.gif"},
                    NoGifFor(kPalettesOnly + "RGB colours", "Name it .bmp to keep every pixel.")},
        RefusalCase{"GrayToGif",
                    {"scramble", DataPath("png/gray8-12.png"), "@DIR/out.gif"},
                    NoGifFor("a GIF file holds palette pictures only, and a palette of this "
                             "picture's grays would not come back as a gray picture",
                             "Name it .png to keep every pixel.")},
        RefusalCase{"PartlyClearPaletteToGif",
                    {"scramble", DataPath("png/pal4-20.png"), "@DIR/out.gif"},
                    NoGifFor("a GIF file marks one palette entry fully transparent at most, and "
                             "this picture's palette has partly transparent entries or several "
                             "transparent ones",
                             "Name it .png to keep every pixel.")},
        RefusalCase{"FormatOptionOnRgb",
                    {"scramble", "--format", "gif", DataPath("png/rgba8-17.png"), "@DIR/out.gif"},
                    NoGifFor(kPalettesOnly + "RGB colours with alpha",
                             "Leave out --format to keep every pixel.")},
        RefusalCase{"CutShort",
                    {"scramble", GifPath("bad/truncated"), "@DIR/out.gif"},
                    CannotRead(GifPath("bad/truncated"),
                               "The GIF file ends within a picture's compressed pixels.")},
        RefusalCase{"WithoutItsTrailer",
                    {"frames", GifPath("bad/no-trailer"), "@DIR/f"},
                    CannotRead(GifPath("bad/no-trailer"),
                               "The GIF file ends after its picture without the trailer that "
                               "closes every GIF file: it may have been cut short, losing what "
                               "came after.")},
        RefusalCase{"BadCodeSize",
                    {"scramble", GifPath("bad/lzw-code-size-12"), "@DIR/out.png"},
                    CannotRead(GifPath("bad/lzw-code-size-12"),
                               "The GIF file's compressed pixels start with a code size of 12 "
                               "bits; GIF allows 2 to 8.")},
        RefusalCase{"ClaimOverTheCap",
                    {"period", GifPath("bad/claims-65520x65520")},
                    CannotRead(GifPath("bad/claims-65520x65520"),
                               "The GIF file claims a screen of 65520 x 65520 pixels, more than "
                               "this program accepts (268435456).")}),
    [](const auto& info) { return std::string(info.param.Name); });

// Converted, a GIF tells what the other format has no place for; kept as GIF, it loses nothing.
TEST(GifLosses, AreToldWhenConvertedAndNotWhenKeptAsGif) {
    const std::string input = GifPath("gifbuild-every-block-12x10");
    const TempFolder dir;
    const CliResult png = RunCli({"scramble", "-n", "1", input, dir / "out.png"});
    ASSERT_EQ(png.ExitCode, 0) << png.Err;
    const std::string warning = "torvelle-cli: warning: " + input + ": ";
    // The whole error output is compared, so the wording, the order and the number of warnings are
    // all fixed, each on a line that starts with the input's path.
    EXPECT_EQ(png.Err, warning +
                           "the GIF's comment, plain text extension and XMP DataXMP application "
                           "extension: PNG has no place for them\n" +
                           warning +
                           "the GIF's delay of 0.50 seconds, disposal method 2 and wait for user "
                           "input (graphic control extension): PNG has no place for them\n" +
                           warning +
                           "the GIF's pixel aspect ratio of 64:64: PNG has no place for it\n");
    const png::Image written = png::Decode(ReadBytes(dir / "out.png"));
    ASSERT_TRUE(written.Transparent.has_value());
    // Only the fourth palette entry is clear. PNG can hold this, which is why transparency is
    // absent from the warnings above.
    EXPECT_EQ(written.Transparent->PaletteAlpha, (std::vector<std::uint8_t>{255, 255, 255, 0}));

    const CliResult kept = RunCli({"scramble", "-n", "1", input, dir / "out.gif"});
    ASSERT_EQ(kept.ExitCode, 0) << kept.Err;
    EXPECT_EQ(kept.Err, "");
}

TEST(GifFrames, AreWrittenAsGifStartingWithTheIndicesRead) {
    const GifReference pillow = GifReferenceNamed("pillow-16-interlaced-21x18");
    const TempFolder dir;
    // Two steps give three files, because frame 0 is the picture before the first step.
    const CliResult result = RunCli({"frames", "-n", "2", GifPath(pillow.Name), dir / "f"});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(
        FileNames(dir / "f"),
        (std::vector<std::string>{"frame_000000.gif", "frame_000001.gif", "frame_000002.gif"}));
    const gif::Image first = DecodeGif((fs::path(dir / "f") / "frame_000000.gif").string());
    EXPECT_TRUE(first.Pixels == PillowIndices(pillow));
    EXPECT_TRUE(gif::IsInterlaced(first));
}

TEST(GifStandardStreams, AGifReadFromStandardInputIsWrittenAsGif) {
    CliOptions options;
    options.StandardInput = GifPath("pillow-2-19x17");
    // With "-" for both there is no output name to choose a format by, so the input's format
    // decides. The picture arrives in result.Out as raw bytes.
    const CliResult result = RunCli({"scramble", "-n", "2", "-", "-"}, options);
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    const std::vector<std::uint8_t> written(result.Out.begin(), result.Out.end());
    EXPECT_TRUE(gif::Decode(written).Pixels ==
                MovedLiterally(DecodeGif(GifPath("pillow-2-19x17")), 2));
}

}  // namespace
