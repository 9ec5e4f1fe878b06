// Load image and Save on the real form: what they accept, what they refuse and what they leave
// behind.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdlib>
#include <fstream>
#include <functional>

#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QTimer>

#include "platform/graphics/Graphics.h"
#include "platform/widgets/Dialogs.h"
#include "tests/shell/support/FormFixture.h"
#include "tests/shell/support/TestPictures.h"
#include "tests/support/AddressSpace.h"
#include "tests/support/FileBytes.h"
#include "tests/support/Sanitizers.h"

using testpictures::DistinctColours;
using testpictures::Scrambled;

namespace {

using Bytes = std::vector<std::uint8_t>;

const char* const kCannotOpen = "Unable to open specified file";
const char* const kNotSquare =
    "Picture is not of square dimensions. Torvelle is unable to proceed.";
const char* const kWideChannels =
    "This picture keeps more than 8 bits for a colour, which the window can neither show nor "
    "save unchanged. torvelle-cli scrambles it and keeps every stored value.";
const char* const kOtherBits =
    "This picture keeps transparency or other bits beside its colours, which the window cannot "
    "move with them. torvelle-cli scrambles it and keeps every stored value.";
const char* const kRepeatedPalette =
    "This picture's pixels use two palette entries of the same colour, which the window cannot "
    "tell apart when it saves. torvelle-cli scrambles it and keeps every stored value.";
const char* const kAlphaPerPixel =
    "This picture keeps a transparency for each pixel beside its colours, which the window cannot "
    "move with them. torvelle-cli scrambles it and keeps every stored value.";

// A form showing a 10 x 10 picture after a run of 4 steps, so that anything a refused load
// disturbed (picture, labels, grid) shows. The map's period on 10 x 10 is 30.
class LoadOverScrambledPicture : public FormFixture {
  protected:
    void SetUp() override {
        FormFixture::SetUp();
        Load(WritePicture("first.bmp", loaded));
        RunWith("4");
        ASSERT_EQ(MessageTexts(), std::vector<std::string>{"Torvelle completed"});
    }

    void ExpectFormAsBefore() {
        EXPECT_TRUE(SameColours(Scrambled(loaded, 4), Shown()));
        EXPECT_EQ(form->Label4->Caption(), "10");
        EXPECT_EQ(form->Label5->Caption(), "10");
        EXPECT_EQ(form->Edit1->Hint(), "10 \u00d7 10: 30 iterations bring the picture back");
        // The grid still belongs to the picture: the rest of the period brings it back.
        RunWith("26");
        EXPECT_TRUE(SameColours(loaded, Shown()));
    }

    const bmp::Image loaded = DistinctColours(10, 10);
};

struct RefusedFile {
    const char* Name;
    const char* FileName;
    Bytes (*Content)();  // null: the file does not exist, unless Fixture names its content
    const char* Notice;
    const char* Fixture = nullptr;  // a file under tests/data whose bytes it holds
};

void PrintTo(const RefusedFile& value, std::ostream* out) {
    *out << value.Name;
}

class LoadRefusesFile : public LoadOverScrambledPicture,
                        public ::testing::WithParamInterface<RefusedFile> {};

TEST_P(LoadRefusesFile, ShowsItsNoticeAndChangesNothing) {
    const RefusedFile& refused = GetParam();
    const std::string path = PathOf(refused.FileName);
    if (refused.Content != nullptr) {
        WriteBytes(path, refused.Content());
    } else if (refused.Fixture != nullptr) {
        WriteBytes(path, ReadBytes(std::string(TORVELLE_TEST_DATA "/") + refused.Fixture));
    }

    Load(path);

    ASSERT_EQ(user->Messages().size(), 2u);
    const ShownMessage& notice = user->Messages().back();
    EXPECT_EQ(notice.Text, refused.Notice);
    EXPECT_EQ(notice.ObjectName, kNoticeObjectName);
    EXPECT_EQ(notice.Caption, "Torvelle");
    EXPECT_EQ(notice.Icon, QMessageBox::NoIcon);
    ExpectFormAsBefore();
}

Bytes SquareBmp() {
    return bmp::Encode(DistinctColours(6, 6));
}
Bytes WideBmp() {
    return bmp::Encode(DistinctColours(200, 100));
}
Bytes TallBmp() {
    return bmp::Encode(DistinctColours(3, 4));
}
// 10 bits for each colour: the window's colours have 8, so saving would round them.
Bytes TenBitChannels() {
    bmp::Image image;
    image.Width = image.Height = 4;
    image.BitsPerPixel = 32;
    image.Masks = {0x3FF00000, 0x000FFC00, 0x000003FF, 0};
    for (std::uint32_t i = 0; i < 16; ++i) {
        image.Values.push_back((i * 61 + 3) << 20 | (i * 37 + 1) << 10 | (i * 13 + 5));
    }
    return bmp::Encode(image);
}

// 32-bit pixels whose bits outside the colour masks differ: the canvas would move the colours and
// leave those bits behind.
Bytes ThirtyTwoBits(std::uint32_t alphaMask) {
    bmp::Image image;
    image.Width = image.Height = 4;
    image.BitsPerPixel = 32;
    image.Masks = {0xFF0000, 0x00FF00, 0x0000FF, alphaMask};
    for (std::uint32_t i = 0; i < 16; ++i) {
        image.Values.push_back((i * 16) << 24 | i * 0x030507);
    }
    return bmp::Encode(image);
}
Bytes VaryingAlpha() {
    return ThirtyTwoBits(0xFF000000);
}
Bytes VaryingBitsNoMaskCovers() {
    return ThirtyTwoBits(0);
}

// Entries 0 to 7 one grey, 8 to 15 another, and pixels using all of them: saved through
// colours, every pixel would come back as index 0 or 8.
Bytes RepeatedPaletteUsed() {
    bmp::Image image;
    image.Width = image.Height = 4;
    image.BitsPerPixel = 4;
    image.Palette.assign(8, 0x404040);
    image.Palette.resize(16, 0xC0C0C0);
    for (std::uint32_t i = 0; i < 16; ++i) {
        image.Values.push_back(i);
    }
    return bmp::Encode(image);
}

Bytes Garbage() {
    return Bytes{'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'};
}
// A square JPEG cut short in its pixels: refused, never filled with gray.
Bytes CutJpeg() {
    Bytes jpeg = ReadBytes(TORVELLE_TEST_DATA "/window/pillow-420-24.jpg");
    jpeg.resize(jpeg.size() * 2 / 3);
    return jpeg;
}
Bytes Empty() {
    return {};
}
Bytes WideIcon() {
    Bytes icon = testpictures::IconFile(16);
    icon[7] = 32;  // the directory entry's height
    return icon;
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, LoadRefusesFile,
    ::testing::Values(
        RefusedFile{"MissingFile", "missing.bmp", nullptr, kCannotOpen},
        RefusedFile{"UnknownExtension", "square.tga", SquareBmp, kCannotOpen},
        RefusedFile{"BitmapOnPngName", "square.png", SquareBmp, kCannotOpen},
        RefusedFile{"JpegOnPngName", "photo.png", nullptr, kCannotOpen, "window/pillow-420-24.jpg"},
        RefusedFile{"CutShortJpeg", "cut.jpg", CutJpeg, kCannotOpen},
        RefusedFile{"CmykJpeg", "cmyk.jpg", nullptr, kCannotOpen, "jpeg/bad/pillow-cmyk.jpg"},
        RefusedFile{"WideJpeg", "wide.JPG", nullptr, kNotSquare, "jpeg/pillow-420.jpg"},
        RefusedFile{"SixteenBitRgbPng", "deep.PNG", nullptr, kWideChannels, "png/rgb16-16.png"},
        RefusedFile{"VaryingAlphaPng", "alpha.png", nullptr, kAlphaPerPixel, "png/rgba8-17.png"},
        RefusedFile{"SixteenBitRgbTiff", "deep.tif", nullptr, kWideChannels,
                    "window/magick-rgb16-16.tif"},
        RefusedFile{"AnimatedGif", "moving.gif", nullptr, kCannotOpen,
                    "gif/bad/pillow-animated-3-frames.gif"},
        RefusedFile{"GifOnWebpName", "logo.webp", nullptr, kCannotOpen,
                    "window/pillow-logo-trns-16.gif"},
        RefusedFile{"RepeatedPaletteEntriesInUsePng", "repeated.png", nullptr, kRepeatedPalette,
                    "window/pillow-repeated-palette-8.png"},
        RefusedFile{"NoExtension", "square", SquareBmp, kCannotOpen},
        RefusedFile{"GarbageUnderBmp", "garbage.bmp", Garbage, kCannotOpen},
        RefusedFile{"EmptyFile", "empty.bmp", Empty, kCannotOpen},
        RefusedFile{"BitmapOnIconName", "square.ico", SquareBmp, kCannotOpen},
        RefusedFile{"Wide200By100", "wide.bmp", WideBmp, kNotSquare},
        RefusedFile{"Tall3By4", "tall.BMP", TallBmp, kNotSquare},
        RefusedFile{"WideIcon", "wide.ico", WideIcon, kNotSquare},
        RefusedFile{"TenBitChannels", "deep.bmp", TenBitChannels, kWideChannels},
        RefusedFile{"RepeatedPaletteEntriesInUse", "repeated.bmp", RepeatedPaletteUsed,
                    kRepeatedPalette},
        RefusedFile{"VaryingAlpha", "alpha.bmp", VaryingAlpha, kOtherBits},
        RefusedFile{"VaryingBitsNoMaskCovers", "spare.bmp", VaryingBitsNoMaskCovers, kOtherBits}),
    [](const ::testing::TestParamInfo<RefusedFile>& info) { return info.param.Name; });

// Square pictures that load but give no pixels to build a grid from.
struct PixellessPicture {
    const char* Name;
    const char* FileName;
    Bytes (*Content)();
};

void PrintTo(const PixellessPicture& value, std::ostream* out) {
    *out << value.Name;
}

Bytes Icon16() {
    return testpictures::IconFile(16);
}
Bytes Icon10() {
    return testpictures::IconFile(10);
}
Bytes Metafile32() {
    return testpictures::MetafileFile(32);
}
Bytes EnhancedMetafile32() {
    return testpictures::EnhancedMetafileFile(847);
}

const auto kPixelless =
    ::testing::Values(PixellessPicture{"Icon", "picture.ico", Icon16},
                      PixellessPicture{"IconOfTheSameSize", "same.ICO", Icon10},
                      PixellessPicture{"PlaceableMetafile", "picture.wmf", Metafile32},
                      PixellessPicture{"EnhancedMetafile", "picture.emf", EnhancedMetafile32});

const auto kPixellessName = [](const ::testing::TestParamInfo<PixellessPicture>& info) {
    return std::string(info.param.Name);
};

class LoadPixellessOverPicture : public LoadOverScrambledPicture,
                                 public ::testing::WithParamInterface<PixellessPicture> {};

TEST_P(LoadPixellessOverPicture, ReportsAndPutsBackPictureLabelsAndGrid) {
    const std::string path = PathOf(GetParam().FileName);
    WriteBytes(path, GetParam().Content());

    Load(path);

    ASSERT_EQ(user->Messages().size(), 2u);
    const ShownMessage& report = user->Messages().back();
    EXPECT_EQ(report.Text, "Can only modify an image if it contains a bitmap.");
    EXPECT_EQ(report.ObjectName, kErrorReportObjectName);
    EXPECT_EQ(report.Caption, "Torvelle");
    EXPECT_EQ(report.Icon, QMessageBox::Critical);
    ExpectFormAsBefore();
}

INSTANTIATE_TEST_SUITE_P(Pixelless, LoadPixellessOverPicture, kPixelless, kPixellessName);

class LoadPixellessFirst : public FormFixture,
                           public ::testing::WithParamInterface<PixellessPicture> {};

TEST_P(LoadPixellessFirst, ReportsAndLeavesTheFormEmpty) {
    const std::string path = PathOf(GetParam().FileName);
    WriteBytes(path, GetParam().Content());

    Load(path);

    EXPECT_EQ(MessageTexts(),
              std::vector<std::string>{"Can only modify an image if it contains a bitmap."});
    EXPECT_TRUE(ShowsNothing());
    EXPECT_EQ(form->Label4->Caption(), "0");
    EXPECT_EQ(form->Label5->Caption(), "0");
    // With no grid and no picture a run has nothing to paint.
    RunWith("3");
    EXPECT_EQ(user->Messages().back().Text, "Torvelle completed");
    EXPECT_EQ(form->ProgressBar1->Max(), 0);
    EXPECT_TRUE(ShowsNothing());
}

INSTANTIATE_TEST_SUITE_P(Pixelless, LoadPixellessFirst, kPixelless, kPixellessName);

// A load that runs out of memory part way reports it in words and leaves the form as it was.
// Loading a 4096 x 4096 8-bit picture takes, beyond what the process holds before: 80 MB to read
// and decode it, 64 MB for its display pixels and 384 MB for its grid; the decoded picture moves
// into the image without a copy. The first case starves the display pixels with little to spare
// after decoding, the second with room for a copy the image no longer makes; the grid's case
// starves it with room for everything before it.
struct MemoryStarvedStep {
    const char* Name;
    std::size_t HeadroomMiB;
};

void PrintTo(const MemoryStarvedStep& value, std::ostream* out) {
    *out << value.Name;
}

class LoadOutOfMemoryDeathTest : public LoadOverScrambledPicture,
                                 public ::testing::WithParamInterface<MemoryStarvedStep> {};

TEST_P(LoadOutOfMemoryDeathTest, ReportsOutOfMemoryAndPutsBackPictureLabelsAndGrid) {
#if TORVELLE_TEST_UNDER_ASAN
    GTEST_SKIP() << "AddressSanitizer cannot run under an address-space limit";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto loadWithLittleMemory = [this] {
        const std::string path = WritePicture("large.bmp", testpictures::PaletteIndexed(4096));
        LimitAddressSpaceTo(GetParam().HeadroomMiB << 20);

        Load(path);

        EXPECT_EQ(MessageTexts(),
                  (std::vector<std::string>{"Torvelle completed", "Out of memory."}));
        ExpectFormAsBefore();
        std::exit(HasFailure() ? 1 : 0);
    };
    EXPECT_EXIT(loadWithLittleMemory(), ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Steps, LoadOutOfMemoryDeathTest,
                         ::testing::Values(MemoryStarvedStep{"CopyForTheDisplay", 100},
                                           MemoryStarvedStep{"DisplayPixels", 170},
                                           MemoryStarvedStep{"Grid", 420}),
                         [](const auto& info) { return std::string(info.param.Name); });

// The grid is built after the picture is shown, so its failure comes out after the load has
// returned. Whatever the user does first waits for it: the failure is reported in words, the
// command goes no further and the form is as it was; a run the load interrupted goes on.
class GridOutOfMemoryDeathTest : public LoadOverScrambledPicture {
  protected:
    // Writes a picture whose grid will not fit, leaves only the room the grid's case above
    // leaves, then does `what` with the picture's path, in a process of its own.
    void StarveTheGridAndThen(const std::function<void(const std::string& path)>& what) {
#if TORVELLE_TEST_UNDER_ASAN
        GTEST_SKIP() << "AddressSanitizer cannot run under an address-space limit";
#endif
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        const auto starved = [this, &what] {
            const std::string path = WritePicture("large.bmp", testpictures::PaletteIndexed(4096));
            LimitAddressSpaceTo(std::size_t{420} << 20);
            what(path);
            std::exit(HasFailure() ? 1 : 0);
        };
        EXPECT_EXIT(starved(), ::testing::ExitedWithCode(0), "");
    }
};

TEST_F(GridOutOfMemoryDeathTest, RunPressedAtOnceReportsItAndRunsNothing) {
    StarveTheGridAndThen([this](const std::string& path) {
        LoadWithoutWaiting(path);
        EXPECT_TRUE(form->LoadInProgress());

        RunWith("3");

        EXPECT_EQ(MessageTexts(),
                  (std::vector<std::string>{"Torvelle completed", "Out of memory."}));
        ExpectFormAsBefore();
    });
}

TEST_F(GridOutOfMemoryDeathTest, SavePressedAtOnceReportsItAndWritesNothing) {
    StarveTheGridAndThen([this](const std::string& path) {
        LoadWithoutWaiting(path);
        const std::string saved = PathOf("saved.bmp");

        SaveAs(saved);

        EXPECT_EQ(MessageTexts(),
                  (std::vector<std::string>{"Torvelle completed", "Out of memory."}));
        EXPECT_EQ(user->PendingFileAnswers(), 1) << "the save dialog opened";
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(saved)));
        ExpectFormAsBefore();
    });
}

// The load the failed one replaced was still under way: it is complete before it is replaced,
// so it comes back with its own grid. The second picture is opened as a drop opens it, with no
// dialog whose message loop would let the first load finish by itself.
TEST_F(GridOutOfMemoryDeathTest, SecondLoadAtOnceReportsItAndPutsBackTheFirstWithItsGrid) {
    const bmp::Image first = DistinctColours(64, 64);
    const std::string firstPath = WritePicture("first64.bmp", first);
    StarveTheGridAndThen([this, &first, &firstPath](const std::string& path) {
        LoadWithoutWaiting(firstPath);
        ASSERT_TRUE(form->LoadInProgress());

        form->OpenPictureFiles({path});
        WaitForLoad();

        EXPECT_EQ(MessageTexts(),
                  (std::vector<std::string>{"Torvelle completed", "Out of memory."}));
        EXPECT_EQ(form->Label4->Caption(), "64");
        EXPECT_TRUE(SameColours(first, Shown()));
        RunWith("2");
        EXPECT_TRUE(SameColours(Scrambled(first, 2), Shown()));
    });
}

TEST_F(GridOutOfMemoryDeathTest, LoadDuringARunReportsItAndTheRunGoesOn) {
    StarveTheGridAndThen([this](const std::string& path) {
        QTimer::singleShot(0, [this, path] { LoadWithoutWaiting(path); });

        RunWith("5");

        EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"Torvelle completed", "Out of memory.",
                                                            "Torvelle completed"}));
        EXPECT_EQ(form->Label4->Caption(), "10");
        EXPECT_TRUE(SameColours(Scrambled(loaded, 9), Shown()));
        RunWith("21");
        EXPECT_TRUE(SameColours(loaded, Shown()));
    });
}

class LoadCommand : public FormFixture {};

TEST_F(LoadCommand, UpperCaseExtensionLoadsLikeLowerCase) {
    const bmp::Image loaded = DistinctColours(12, 12);
    Load(WritePicture("PICTURE.BMP", loaded));
    EXPECT_TRUE(user->Messages().empty());
    EXPECT_TRUE(SameColours(loaded, Shown()));
    EXPECT_EQ(form->Label4->Caption(), "12");
}

// Pictures whose colours carry every stored value load as before: a palette padded with one
// colour repeated, whose pixels use only its first entry, and 5-6-5 channels.
TEST_F(LoadCommand, PicturesWhoseColoursKeepEveryValueLoadAsBefore) {
    bmp::Image padded;
    padded.Width = padded.Height = 4;
    padded.BitsPerPixel = 4;
    padded.Palette = {0xFF0000, 0x00FF00, 0x000000};
    padded.Palette.resize(16, 0x000000);
    for (std::uint32_t i = 0; i < 16; ++i) {
        padded.Values.push_back(i % 3);
    }
    bmp::Image channels;
    channels.Width = channels.Height = 4;
    channels.BitsPerPixel = 16;
    channels.Masks = {0xF800, 0x07E0, 0x001F, 0};
    for (std::uint32_t i = 0; i < 16; ++i) {
        channels.Values.push_back(i * 4099 & 0xFFFF);
    }
    for (const bmp::Image& picture : {padded, channels}) {
        Load(WritePicture("keeps.bmp", picture));
        EXPECT_TRUE(user->Messages().empty());
        EXPECT_TRUE(SameColours(picture, Shown()));
        EXPECT_EQ(form->Label4->Caption(), "4");
    }
}

struct PeriodHintCase {
    std::int32_t Side;
    const char* Hint;
};

void PrintTo(const PeriodHintCase& value, std::ostream* out) {
    *out << value.Side;
}

class CountFieldHint : public FormFixture, public ::testing::WithParamInterface<PeriodHintCase> {};

TEST_P(CountFieldHint, TellsThePeriodOfTheLoadedPicture) {
    EXPECT_EQ(form->Edit1->Hint(), "");
    const bmp::Image loaded = DistinctColours(GetParam().Side, GetParam().Side);
    Load(WritePicture("picture.bmp", loaded));
    EXPECT_EQ(form->Edit1->Hint(), GetParam().Hint);
    EXPECT_EQ(form->Edit1->Widget()->toolTip().toStdString(), GetParam().Hint);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, CountFieldHint,
    ::testing::Values(PeriodHintCase{1, "1 \u00d7 1: 1 iteration brings the picture back"},
                      PeriodHintCase{10, "10 \u00d7 10: 30 iterations bring the picture back"},
                      PeriodHintCase{256, "256 \u00d7 256: 192 iterations bring the picture back"}),
    [](const auto& info) { return "N" + std::to_string(info.param.Side); });

TEST_F(LoadCommand, LargerPictureLoadsWholeAndLabelsShowItsSize) {
    const bmp::Image loaded = DistinctColours(1000, 1000);
    Load(WritePicture("large.bmp", loaded));
    EXPECT_TRUE(user->Messages().empty());
    EXPECT_EQ(form->Label4->Caption(), "1000");
    EXPECT_EQ(form->Label5->Caption(), "1000");
    EXPECT_TRUE(SameColours(loaded, Shown()));
    // The wider caption makes the label grow.
    EXPECT_GT(form->Label4->Width(), 6);
    // The picture area shows the middle of the picture: its centre pixel is the picture's centre
    // (which of the two middle pixels is a matter of rounding).
    const QRgb centreShown =
        form->Image1->Widget()->grab().toImage().pixel(337 / 2, 337 / 2) & 0xFFFFFFu;
    std::vector<std::uint32_t> middle;
    for (int y : {499, 500}) {
        for (int x : {499, 500}) {
            middle.push_back(bmp::RgbOfValue(loaded, loaded.At(x, y)));
        }
    }
    EXPECT_THAT(middle, ::testing::Contains(centreShown));
}

TEST_F(LoadCommand, NewPictureStartsFromItsOwnPlacesAfterEarlierRuns) {
    const bmp::Image first = DistinctColours(8, 8);
    Load(WritePicture("first.bmp", first));
    RunWith("2");
    const bmp::Image second = DistinctColours(10, 10);
    Load(WritePicture("second.bmp", second));
    EXPECT_TRUE(SameColours(second, Shown()));
    RunWith("1");
    EXPECT_TRUE(SameColours(Scrambled(second, 1), Shown()));
}

TEST_F(LoadOverScrambledPicture, CancelledDialogChangesNothingAndSaysNothing) {
    const std::string chosenBefore = form->OpenDialog1->FileName();
    user->CancelFileDialog();
    form->BitBtn1->Click();
    EXPECT_EQ(user->PendingFileAnswers(), 0);
    EXPECT_EQ(user->Messages().size(), 1u);
    EXPECT_EQ(form->OpenDialog1->FileName(), chosenBefore);
    ExpectFormAsBefore();
}

TEST_F(LoadCommand, CancelledDialogBeforeAnyLoadSaysNothing) {
    user->CancelFileDialog();
    form->BitBtn1->Click();
    EXPECT_EQ(user->PendingFileAnswers(), 0);
    EXPECT_TRUE(user->Messages().empty());
    EXPECT_TRUE(ShowsNothing());
    EXPECT_EQ(form->Label4->Caption(), "0");
}

class SaveCommand : public FormFixture {};

TEST_F(SaveCommand, BeforeAnyLoadWritesNothing) {
    const std::string path = PathOf("nothing.bmp");
    SaveAs(path);
    EXPECT_EQ(user->PendingFileAnswers(), 0);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path)));
    EXPECT_TRUE(user->Messages().empty());
}

TEST_F(SaveCommand, UnderPngNameWritesBitmapOfTheLoadedDepth) {
    const bmp::Image loaded = testpictures::PaletteIndexed(16);
    Load(WritePicture("indexed.bmp", loaded));
    RunWith("5");
    const std::string path = PathOf("scrambled.png");
    SaveAs(path);

    const bmp::Image saved = bmp::Decode(ReadBytes(path));
    EXPECT_EQ(saved.BitsPerPixel, 8);
    EXPECT_EQ(saved.Palette, loaded.Palette);
    EXPECT_TRUE(SameColours(Scrambled(loaded, 5), saved));
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Torvelle completed"});
}

TEST_F(SaveCommand, ReplacesAnExistingFileWithoutAsking) {
    const bmp::Image loaded = DistinctColours(8, 8);
    const std::string path = WritePicture("picture.bmp", loaded);
    Load(path);
    RunWith("1");
    SaveAs(path);
    EXPECT_TRUE(SameColours(Scrambled(loaded, 1), bmp::Decode(ReadBytes(path))));
    EXPECT_EQ(user->Messages().size(), 1u);
}

TEST_F(SaveCommand, CancelledDialogWritesNothing) {
    Load(WritePicture("picture.bmp", DistinctColours(8, 8)));
    user->CancelFileDialog();
    form->Button1->Click();
    EXPECT_EQ(user->PendingFileAnswers(), 0);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"picture.bmp"});
}

TEST_F(SaveCommand, FailedSaveIsReportedAndWritesNothing) {
    Load(WritePicture("picture.bmp", DistinctColours(8, 8)));
    RunWith("1");
    const std::string path = PathOf("missing/picture.bmp");

    SaveAs(path);

    EXPECT_EQ(user->PendingFileAnswers(), 0);
    ASSERT_EQ(user->Messages().size(), 2u);
    const ShownMessage& report = user->Messages().back();
    EXPECT_EQ(report.ObjectName, kErrorReportObjectName);
    EXPECT_EQ(report.Text.rfind("Cannot create file " + path, 0), 0u) << report.Text;
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList{"picture.bmp"});
}

}  // namespace
