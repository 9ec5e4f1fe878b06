// Pictures of the format table's other formats, opened in the window as a user opens them: each
// shows what another reader decodes, runs exactly, and saves the very file the real torvelle-cli
// writes for the same count when its output is named for the format the window writes (PNG for a
// JPEG); after a whole period a PNG file comes back byte for byte wherever the command line's does.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <QImage>
#include <QImageReader>

#include "engine/permutation/Period.h"
#include "platform/widgets/Dialogs.h"
#include "tests/cli/CliRunner.h"
#include "tests/shell/support/FormFixture.h"
#include "tests/shell/support/TestPictures.h"
#include "tests/support/FileBytes.h"
#include "tests/support/Netpbm.h"
#include "tests/support/PictureReference.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

std::string DataPath(const std::string& file) {
    return std::string(TORVELLE_TEST_DATA "/") + file;
}

// How another reader shows a picture: 0xAARRGGBB for each pixel, top row first. Qt (over libpng)
// for a PNG file; Pillow's decode kept beside a JPEG file, opaque.
std::vector<std::uint32_t> ReferenceColours(const std::string& file) {
    std::vector<std::uint32_t> colours;
    if (fs::path(file).extension() == ".png") {
        QImageReader reader(QString::fromStdString(DataPath(file)));
        const QImage image = reader.read().convertToFormat(QImage::Format_ARGB32);
        EXPECT_FALSE(image.isNull()) << reader.errorString().toStdString();
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                colours.push_back(image.pixel(x, y));
            }
        }
        return colours;
    }
    fs::path reference = DataPath(file);
    reference.replace_extension(".ppm");
    if (!fs::exists(reference)) {
        reference.replace_extension(".pgm");
    }
    const NetpbmPicture decoded = ReadNetpbm(reference);
    for (std::size_t at = 0; at < decoded.Samples.size(); at += decoded.Channels) {
        const std::uint32_t red = decoded.Samples[at];
        const std::uint32_t green = decoded.Samples[at + (decoded.Channels == 3 ? 1 : 0)];
        const std::uint32_t blue = decoded.Samples[at + (decoded.Channels == 3 ? 2 : 0)];
        colours.push_back(0xFF000000u | red << 16 | green << 8 | blue);
    }
    return colours;
}

// The shown picture's colours are the reference's wherever it has any: Qt gives a gray picture's
// fully transparent level no colour.
::testing::AssertionResult ShowsTheReference(const bmp::Image& shown,
                                             const std::vector<std::uint32_t>& reference) {
    if (shown.Values.size() != reference.size()) {
        return ::testing::AssertionFailure() << shown.Values.size() << " pixels shown, "
                                             << reference.size() << " in the reference";
    }
    for (std::size_t i = 0; i < reference.size(); ++i) {
        const std::uint32_t colour = bmp::RgbOfValue(shown, shown.Values[i]);
        if (reference[i] != 0 && colour != (reference[i] & 0xFFFFFFu)) {
            return ::testing::AssertionFailure() << "pixel " << i << " shows " << std::hex << colour
                                                 << ", the reference " << reference[i];
        }
    }
    return ::testing::AssertionSuccess();
}

struct FormatFixture {
    const char* File;     // under tests/data
    const char* Written;  // the extension of the format the window writes it in
};

void PrintTo(const FormatFixture& value, std::ostream* out) {
    *out << value.File;
}

class FormatFileInWindow : public FormFixture, public ::testing::WithParamInterface<FormatFixture> {
  protected:
    // What `torvelle-cli scramble -n <count> FILE out.<Written>` writes.
    Bytes CommandLineWrites(std::uint64_t count) {
        const std::string output =
            PathOf("cli-" + std::to_string(count) + "." + GetParam().Written);
        const CliResult result =
            RunCli({"scramble", "-n", std::to_string(count), DataPath(GetParam().File), output});
        EXPECT_EQ(result.ExitCode, 0) << result.Err;
        return ReadBytes(output);
    }
};

TEST_P(FormatFileInWindow, ShowsRunsAndSavesWhatTheCommandLineWrites) {
    const std::string input = DataPath(GetParam().File);
    Load(input);
    ASSERT_EQ(MessageTexts(), std::vector<std::string>{});
    const bmp::Image loaded = Shown();
    EXPECT_EQ(form->Label4->Caption(), std::to_string(loaded.Width));
    EXPECT_TRUE(ShowsTheReference(loaded, ReferenceColours(GetParam().File)));

    RunWith("5");
    const std::string saved = PathOf(std::string("saved.") + GetParam().Written);
    SaveAs(saved);
    EXPECT_TRUE(ReadBytes(saved) == CommandLineWrites(5)) << "saved after 5 steps";

    const auto period = engine::ToralPeriod(static_cast<std::uint32_t>(loaded.Width));
    RunWith(std::to_string((period - 5 % period) % period));
    EXPECT_TRUE(SameColours(loaded, Shown()));
    SaveAs(saved);
    const Bytes commandLine = CommandLineWrites(period);
    EXPECT_TRUE(ReadBytes(saved) == commandLine) << "saved after a whole period";
    EXPECT_EQ(ReadBytes(saved) == ReadBytes(input), commandLine == ReadBytes(input));
    EXPECT_EQ(MessageTexts(),
              (std::vector<std::string>{"Torvelle completed", "Torvelle completed"}));
}

// "png/gray1-9.png" -> "png_gray1_9_png"
std::string Identifier(std::string file) {
    for (char& c : file) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return file;
}

std::string CaseName(const ::testing::TestParamInfo<FormatFixture>& info) {
    return Identifier(info.param.File);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, FormatFileInWindow,
    ::testing::Values(
        FormatFixture{"png/gray1-9.png", "png"},
        FormatFixture{"png/gray2-interlaced-11.png", "png"},
        FormatFixture{"png/gray4-11.png", "png"}, FormatFixture{"png/gray8-12.png", "png"},
        FormatFixture{"png/gray8-trns-7.png", "png"}, FormatFixture{"png/pal2-19.png", "png"},
        FormatFixture{"png/pal8-21.png", "png"}, FormatFixture{"png/rgb8-15.png", "png"},
        FormatFixture{"png/rgb8-trns-6.png", "png"},
        FormatFixture{"png/chunks/pillow-palette.png", "png"},
        FormatFixture{"window/pillow-logo-trns-16.png", "png"},
        FormatFixture{"window/pillow-rgba-opaque-12.png", "png"},
        FormatFixture{"window/pillow-graya-half-10.png", "png"},
        FormatFixture{"window/magick-rgb-icc-14.png", "png"},
        FormatFixture{"window/pillow-420-24.jpg", "png"},
        FormatFixture{"window/pillow-gray-16.jpg", "png"},
        FormatFixture{"window/pillow-icc-20.jpg", "png"},
        FormatFixture{"window/pillow-lossless-16.webp", "webp"},
        FormatFixture{"window/cwebp-lossy-16.webp", "png"},
        FormatFixture{"window/pillow-logo-trns-16.gif", "gif"},
        FormatFixture{"window/pillow-rgb-16.tif", "tif"},
        FormatFixture{"window/magick-gray-min-is-white-16.tif", "tif"},
        FormatFixture{"window/pillow-orientation-6-18.jpg", "png"}),
    CaseName);

class FormatsInWindow : public FormFixture {};

// A GIF-like logo: the indices move and the transparent entry's transparency with them, as Qt
// reads the saved file.
TEST_F(FormatsInWindow, PaletteTransparencyMovesWithItsEntry) {
    const std::string input = DataPath("window/pillow-logo-trns-16.png");
    Load(input);
    RunWith("3");
    const std::string saved = PathOf("logo.png");
    SaveAs(saved);

    const QImage before =
        QImage(QString::fromStdString(input)).convertToFormat(QImage::Format_ARGB32);
    const QImage after =
        QImage(QString::fromStdString(saved)).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(after.size(), before.size());
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < before.height(); ++y) {
        for (int x = 0; x < before.width(); ++x) {
            pixels.push_back(before.pixel(x, y));
        }
    }
    const std::vector<std::uint32_t> moved = StepByStep(pixels, 16, 3);
    int transparent = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            ASSERT_EQ(after.pixel(x, y), moved[static_cast<std::size_t>(y * 16 + x)])
                << x << ", " << y;
            transparent += qAlpha(after.pixel(x, y)) == 0 ? 1 : 0;
        }
    }
    EXPECT_GT(transparent, 0);
}

struct SaveOffer {
    const char* File;  // under tests/data
    const char* Filter;
    const char* Suffix;
};

void PrintTo(const SaveOffer& value, std::ostream* out) {
    *out << value.File;
}

class SaveDialogOffer : public FormFixture, public ::testing::WithParamInterface<SaveOffer> {};

// The save dialog lists the files of the format the picture is written in, and a name typed
// without an extension gets that format's.
TEST_P(SaveDialogOffer, IsTheFormatThePictureIsWrittenIn) {
    Load(DataPath(GetParam().File));
    RunWith("2");
    SaveAs(PathOf("scrambled"));

    ASSERT_EQ(user->FileDialogs().size(), 2u);
    const ShownFileDialog& offered = user->FileDialogs().back();
    EXPECT_EQ(offered.ObjectName, kSaveDialogObjectName);
    EXPECT_EQ(offered.NameFilters, std::vector<std::string>{GetParam().Filter});
    EXPECT_EQ(offered.DefaultSuffix, GetParam().Suffix);
    const std::string written = PathOf(std::string("scrambled.") + GetParam().Suffix);
    EXPECT_EQ(form->SaveDialog1->FileName(), written);
    const CliResult result = RunCli({"scramble", "-n", "2", DataPath(GetParam().File),
                                     PathOf(std::string("cli.") + GetParam().Suffix)});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_TRUE(ReadBytes(written) == ReadBytes(PathOf(std::string("cli.") + GetParam().Suffix)));
}

INSTANTIATE_TEST_SUITE_P(
    Formats, SaveDialogOffer,
    ::testing::Values(SaveOffer{"cli/pal4-12.bmp", "BMP pictures (*.bmp)", "bmp"},
                      SaveOffer{"png/pal4-20.png", "PNG pictures (*.png)", "png"},
                      SaveOffer{"window/pillow-icc-20.jpg", "PNG pictures (*.png)", "png"}),
    [](const auto& info) { return Identifier(info.param.File); });

// The name saved last is offered again, named for the format the picture now shown is written
// in: a photo saved after a BMP is offered as PNG, never over the BMP.
TEST_F(FormatsInWindow, SaveDialogOffersTheLastNameWithTheFormatsExtension) {
    Load(DataPath("cli/pal4-12.bmp"));
    SaveAs(PathOf("first.bmp"));
    Load(DataPath("window/pillow-420-24.jpg"));
    SaveAs(PathOf("second.png"));
    Load(DataPath("cli/pal4-12.bmp"));
    SaveAs(PathOf("third.bmp"));

    std::vector<std::string> offered;
    for (const ShownFileDialog& dialog : user->FileDialogs()) {
        if (dialog.ObjectName == kSaveDialogObjectName) {
            offered.push_back(fs::path(dialog.Offered).filename().string());
        }
    }
    ASSERT_EQ(offered.size(), 3u);
    EXPECT_EQ(offered[1], "first.png");
    EXPECT_EQ(offered[2], "second.bmp");
    EXPECT_EQ(user->Messages().size(), 0u);
}

// Load image lists every kind the window opens, all together first.
TEST_F(FormatsInWindow, OpenDialogListsEveryKindItOpens) {
    Load(DataPath("window/pillow-logo-trns-16.png"));
    ASSERT_EQ(user->FileDialogs().size(), 1u);
    const std::vector<std::string>& filters = user->FileDialogs().front().NameFilters;
    ASSERT_FALSE(filters.empty());
    const std::string& all = filters.front();
    std::vector<std::string> patterns;
    std::istringstream listed(all.substr(all.find('(') + 1, all.size() - all.find('(') - 2));
    for (std::string pattern; listed >> pattern;) {
        patterns.push_back(pattern);
    }
    EXPECT_THAT(patterns, ::testing::IsSupersetOf({"*.bmp", "*.png", "*.jpg", "*.jpeg", "*.jpe",
                                                   "*.ico", "*.wmf", "*.emf"}));
    EXPECT_THAT(filters.front(), ::testing::StartsWith("All pictures ("));
    EXPECT_THAT(filters, ::testing::IsSupersetOf({"PNG pictures (*.png)",
                                                  "JPEG pictures (*.jpg *.jpeg *.jpe)",
                                                  "Icons (*.ico)", "Metafiles (*.wmf *.emf)"}));
}

// Extensions in capitals open as in small letters, and save the same files.
TEST_F(FormatsInWindow, CapitalExtensionsOpenAndSaveAlike) {
    for (const char* fixture : {"window/pillow-logo-trns-16.png", "window/pillow-420-24.jpg"}) {
        const fs::path source = DataPath(fixture);
        std::string capitals = source.filename().string();
        for (char& c : capitals) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        fs::copy_file(source, PathOf(capitals));
        Load(PathOf(capitals));
        RunWith("4");
        SaveAs(PathOf(capitals + ".saved.png"));
        const CliResult result =
            RunCli({"scramble", "-n", "4", source.string(), PathOf("cli.png")});
        ASSERT_EQ(result.ExitCode, 0) << result.Err;
        EXPECT_TRUE(ReadBytes(PathOf(capitals + ".saved.png")) == ReadBytes(PathOf("cli.png")))
            << capitals;
    }
    EXPECT_EQ(MessageTexts(),
              (std::vector<std::string>{"Torvelle completed", "Torvelle completed"}));
}

}  // namespace
