/*
 * Checks how an image control places, repaints and converts its picture. Test pictures are built
 * in memory, encoded as BMP files and loaded through the control, so the file path is exercised as
 * well. Their pixels encode their own position, which lets a test tell from a colour which part of
 * the picture landed where. Results are read in three ways: a fresh drawing of the window, the
 * pixels already on screen, and the control's display copy. The repaint tests depend on when
 * messages are processed, since a write to the canvas only shows after the loop has run and the
 * pacer allows a paint.
 */
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QScreen>
#include <QThread>

#include <unistd.h>

#include "platform/graphics/Graphics.h"
#include "platform/widgets/DisplayImage.h"
#include "platform/widgets/ExtCtrls.h"
#include "platform/widgets/Forms.h"
#include "platform/widgets/PaintPacer.h"
#include "support/Exceptions.h"
#include "tests/support/FileBytes.h"
#include "tests/support/FixtureFiles.h"
#include "tests/support/PaintCounter.h"

namespace {

namespace fs = std::filesystem;

// Pattern pixels have a blue part of 100 and this colour has 3, so background can't be mistaken
// for picture.
constexpr TColor kFormColour = RGBToColor(1, 2, 3);
constexpr int kImageLeft = 5;
constexpr int kImageTop = 5;
constexpr int kImageSide = 20;

// Every picture pixel tells where it comes from.
QRgb PatternAt(int x, int y) {
    // The channels hold eight bits and qRgb drops the rest, so the colours repeat every 32 pixels:
    // column 33 gives 264, which is stored as 8, the value of column 1. Probes in larger pictures
    // can't tell positions a multiple of 32 apart.
    return qRgb(x * 8, y * 8, 100);
}

bmp::Image PatternImage(int width, int height) {
    bmp::Image image;
    image.Width = width;
    image.Height = height;
    image.BitsPerPixel = 24;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The mask removes the opaque alpha that qRgb adds, leaving a 24-bit value. Pixel (1,
            // 0) goes from 0xFF080064 to 0x080064. Values are appended row by row from the top.
            image.Values.push_back(PatternAt(x, y) & 0xFFFFFFu);
        }
    }
    return image;
}

class ImageFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("torvelle_image_" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        form_.SetColor(kFormColour);
        // The control covers 5 to 24 in both directions, so a margin of five pixels of plain form
        // remains around it.
        form_.SetClientSize(30, 30);
        image_ = new TImage(&form_);
        image_->SetBounds(kImageLeft, kImageTop, kImageSide, kImageSide);
    }
    void TearDown() override { fs::remove_all(folder_); }

    // A second call with the same name overwrites the first file, so a test that needs both files
    // passes its own names.
    void LoadPicture(const bmp::Image& picture, const std::string& name = "picture.bmp") {
        const fs::path path = folder_ / name;
        WriteBytes(path, bmp::Encode(picture));
        image_->Picture().LoadFromFile(path.string());
    }

    // What the window shows at a point of the image control, drawn afresh.
    QRgb DrawnAt(QPoint at) {
        // grab renders the widget anew, so it shows correct pixels even if a repaint was never
        // requested. Use it for placement, and OnScreenAt where the repaint itself is under test.
        const QImage drawn = form_.Widget()->grab().toImage();
        // The point is relative to the control, so (5, 5) is read at (10, 10) in the window.
        // Setting the alpha bits makes the value comparable with the opaque colours qRgb returns.
        return drawn.pixel(at + QPoint(kImageLeft, kImageTop)) | 0xFF000000u;
    }

    // What the window's backing store holds now: only what the repaints so far have drawn.
    QRgb OnScreenAt(QPoint at) {
        QWidget* window = form_.Widget();
        const QImage shown = window->screen()->grabWindow(window->winId()).toImage();
        return shown.pixel(at + QPoint(kImageLeft, kImageTop)) | 0xFF000000u;
    }

    // Long enough for a change held back to the next frame to be painted, and for a whole frame
    // to pass after that paint: the next change is then painted at once.
    static void ProcessMessagesUntilQuiet() {
        const auto end = std::chrono::steady_clock::now() + 2 * TPaintPacer::FrameInterval() +
                         std::chrono::milliseconds(5);
        do {
            QApplication::processEvents();
            QThread::usleep(500);
        } while (std::chrono::steady_clock::now() < end);
        // One more turn for a paint that fell due during the last sleep, after the loop had
        // already checked the time.
        QApplication::processEvents();
    }

    void ShowAndSettle() {
        form_.Show();
        // Showing a window takes several rounds of events, as handling one may post the next. This
        // counts rounds and not time, so a test that needs a quiet pacer also calls
        // ProcessMessagesUntilQuiet.
        for (int pass = 0; pass < 5; ++pass) {
            QApplication::processEvents();
        }
    }

    fs::path folder_;
    TForm form_;
    TImage* image_ = nullptr;
};

// Links a point of the control to the picture pixel that should appear there.
struct Probe {
    QPoint at;                        // in the image control
    std::optional<QPoint> pictureAt;  // empty: the form's colour shows there
};

struct PlacementCase {
    const char* name;
    int pictureSide;
    bool center;
    std::vector<Probe> probes;
};

const std::optional<QPoint> kBackground = std::nullopt;

// The control is 20 pixels wide, so a centred picture starts at (20 - side) / 2, rounded toward
// zero. Side 10 starts at 5 and covers 5 to 14; side 9 gives 5.5 and also starts at 5, ending at
// 13. Side 30 starts at -5, so the corner shows picture pixel 5. Side 31 gives -5.5, which becomes
// -5 and not -6, so the corner again shows pixel 5.
const PlacementCase kPlacements[] = {
    {"SmallCentred",
     10,
     true,
     {{{5, 5}, QPoint(0, 0)},
      {{14, 14}, QPoint(9, 9)},
      {{9, 12}, QPoint(4, 7)},
      {{4, 4}, kBackground},
      {{15, 15}, kBackground},
      {{0, 19}, kBackground}}},
    {"SmallOddCentred",
     9,
     true,
     {{{5, 5}, QPoint(0, 0)},
      {{13, 13}, QPoint(8, 8)},
      {{4, 5}, kBackground},
      {{14, 14}, kBackground}}},
    {"SmallAtTopLeftWithoutCenter",
     10,
     false,
     {{{0, 0}, QPoint(0, 0)},
      {{9, 9}, QPoint(9, 9)},
      {{10, 10}, kBackground},
      {{19, 0}, kBackground}}},
    {"ExactFit", 20, true, {{{0, 0}, QPoint(0, 0)}, {{19, 19}, QPoint(19, 19)}}},
    {"LargeCentredShowsItsMiddle",
     30,
     true,
     {{{0, 0}, QPoint(5, 5)}, {{19, 19}, QPoint(24, 24)}, {{10, 3}, QPoint(15, 8)}}},
    {"LargeOddCentredShowsItsMiddle",
     31,
     true,
     {{{0, 0}, QPoint(5, 5)}, {{19, 19}, QPoint(24, 24)}}},
    {"LargeWithoutCenterShowsItsTopLeft",
     30,
     false,
     {{{0, 0}, QPoint(0, 0)}, {{19, 19}, QPoint(19, 19)}}},
};

class ImagePlacementTest : public ImageFixture,
                           public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(ImagePlacementTest, DrawsAtNaturalSizeInItsPlace) {
    image_->SetCenter(GetParam().center);
    LoadPicture(PatternImage(GetParam().pictureSide, GetParam().pictureSide));
    ShowAndSettle();
    // Converted through ToQColor, because a TColor and a QRgb don't keep their channels in the
    // same order.
    const QRgb background = ToQColor(kFormColour).rgb();
    for (const Probe& probe : GetParam().probes) {
        const QRgb expected =
            probe.pictureAt ? PatternAt(probe.pictureAt->x(), probe.pictureAt->y()) : background;
        EXPECT_EQ(DrawnAt(probe.at), expected) << "at " << probe.at.x() << "," << probe.at.y();
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, ImagePlacementTest, ::testing::ValuesIn(kPlacements),
                         [](const auto& info) { return std::string(info.param.name); });

using ImageRepaintTest = ImageFixture;

TEST_F(ImageRepaintTest, PixelWrittenThroughTheCanvasShowsAfterMessagesAreProcessed) {
    image_->SetCenter(true);
    LoadPicture(PatternImage(10, 10));
    ShowAndSettle();
    ASSERT_EQ(OnScreenAt({5, 5}), PatternAt(0, 0));

    // Canvas coordinates are those of the picture. The 10 pixel picture is centred with an offset
    // of 5, so its pixel (0, 0) is looked for at (5, 5) of the control.
    image_->Canvas().SetPixel(0, 0, RGBToColor(255, 0, 0));
    EXPECT_EQ(OnScreenAt({5, 5}), PatternAt(0, 0)) << "painted before messages were processed";
    ProcessMessagesUntilQuiet();
    EXPECT_EQ(OnScreenAt({5, 5}), qRgb(255, 0, 0));
    // The neighbour keeps its old colour, so the write changed one pixel and did not shift or
    // blank the picture.
    EXPECT_EQ(OnScreenAt({6, 5}), PatternAt(1, 0));
}

TEST_F(ImageRepaintTest, ManyWritesBetweenTwoMessageLoopsRepaintOnce) {
    LoadPicture(PatternImage(20, 20));
    ShowAndSettle();
    PaintCounter counter;
    // Installed after the window has settled, so that the paints from showing it are not counted.
    image_->Widget()->installEventFilter(&counter);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            image_->Canvas().SetPixel(x, y, RGBToColor(0, 255, 0));
        }
    }
    ProcessMessagesUntilQuiet();
    // No messages were processed between the 400 writes, so their repaint requests must merge into
    // one paint.
    EXPECT_EQ(counter.paints, 1);
    EXPECT_EQ(OnScreenAt({19, 19}), qRgb(0, 255, 0));

    // The next batch is painted too.
    image_->Canvas().SetPixel(3, 4, RGBToColor(0, 0, 255));
    ProcessMessagesUntilQuiet();
    EXPECT_EQ(counter.paints, 2);
    EXPECT_EQ(OnScreenAt({3, 4}), qRgb(0, 0, 255));
}

// A run writes a column of pixels every millisecond or so; painting each batch would push the
// picture to the display server far more often than any screen shows it.
TEST_F(ImageRepaintTest, WritesFasterThanTheScreenArePaintedOnceAFrameButKeepShowing) {
    LoadPicture(PatternImage(20, 20));
    ShowAndSettle();
    // The pacer must have been idle for a frame, or the first write below would be held back and
    // the count of 1 after a single turn would fail.
    ProcessMessagesUntilQuiet();
    PaintCounter counter;
    image_->Widget()->installEventFilter(&counter);

    // The first write after a quiet spell shows at once.
    image_->Canvas().SetPixel(0, 0, RGBToColor(0, 0, 0));
    QApplication::processEvents();
    EXPECT_EQ(counter.paints, 1);

    const auto start = std::chrono::steady_clock::now();
    std::vector<int> paintsSoFar;
    for (int write = 0; write < 400; ++write) {
        // Column and row come from write % 20 and write / 20 % 20, so the 400 writes touch each of
        // the 20 by 20 pixels once; write 45 goes to (5, 2).
        image_->Canvas().SetPixel(write % 20, write / 20 % 20, RGBToColor(write % 256, 0, 0));
        QApplication::processEvents();
        paintsSoFar.push_back(counter.paints);
        QThread::usleep(1000);
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    const auto frames = elapsed / TPaintPacer::FrameInterval();
    // The allowance of 2 covers the paint counted before the clock started and one more for the
    // part of a frame that the division drops.
    EXPECT_LE(counter.paints, frames + 2) << "over " << frames << " frames";
    // Still redrawn while the writes go on, not only after them.
    EXPECT_GE(paintsSoFar[paintsSoFar.size() / 2], 3);
    EXPECT_GE(counter.paints, 6);

    // No later write follows to trigger a paint, so a change held back to the next frame has to be
    // painted by the pacer on its own.
    image_->Canvas().SetPixel(7, 7, RGBToColor(0, 0, 250));
    ProcessMessagesUntilQuiet();
    EXPECT_EQ(OnScreenAt({7, 7}), qRgb(0, 0, 250)) << "the last write was never painted";
}

TEST_F(ImageRepaintTest, NewPictureIsShownAndItsCanvasIsFollowed) {
    LoadPicture(PatternImage(20, 20), "first.bmp");
    ShowAndSettle();
    LoadPicture(PatternImage(12, 12), "second.bmp");
    ProcessMessagesUntilQuiet();
    // The second picture is 12 pixels wide and not centred, so (15, 15) lies outside it. The
    // form's colour there shows that the larger first picture was erased.
    EXPECT_EQ(OnScreenAt({15, 15}), ToQColor(kFormColour).rgb());
    // Pixel (11, 11) is the last one of the new picture. It shows up only if the control listens
    // to the new canvas and no longer just to the one it replaced.
    image_->Canvas().SetPixel(11, 11, RGBToColor(9, 9, 9));
    ProcessMessagesUntilQuiet();
    EXPECT_EQ(OnScreenAt({11, 11}), qRgb(9, 9, 9));
}

TEST_F(ImageRepaintTest, AssignedPictureIsShown) {
    TPicture other;
    const fs::path path = folder_ / "other.bmp";
    WriteBytes(path, bmp::Encode(PatternImage(20, 20)));
    other.LoadFromFile(path.string());
    // Assigning bypasses LoadFromFile on the control's own picture, so the control must notice
    // this kind of change as well.
    image_->Picture().Assign(other);
    ShowAndSettle();
    EXPECT_EQ(OnScreenAt({7, 3}), PatternAt(7, 3));
}

TEST_F(ImageRepaintTest, IconIsMeasuredButNeitherDrawnNorWritable) {
    image_->SetCenter(true);
    const fs::path path = folder_ / "tiny.ico";
    WriteBytes(path, IconFile({IconEntry{16, 16}}));
    image_->Picture().LoadFromFile(path.string());
    ShowAndSettle();
    EXPECT_EQ(image_->Picture().Width(), 16);
    EXPECT_TRUE(image_->DisplayImage().isNull());
    // A centred icon of 16 pixels would cover 2 to 17, so the form's colour at (10, 10) shows that
    // it was really not drawn.
    EXPECT_EQ(DrawnAt({10, 10}), ToQColor(kFormColour).rgb());
    // Caught by hand and not with EXPECT_THROW, because the message is checked too. The failure
    // inside the block reports a call that returned without throwing.
    try {
        image_->Canvas();
        ADD_FAILURE() << "an icon gave a canvas";
    } catch (const EInvalidOperation& e) {
        EXPECT_EQ(e.Message(), "Can only modify an image if it contains a bitmap");
    }
}

TEST_F(ImageRepaintTest, EmptyPictureDrawsNothing) {
    ShowAndSettle();
    EXPECT_EQ(DrawnAt({10, 10}), ToQColor(kFormColour).rgb());
    EXPECT_THROW(image_->Canvas(), EInvalidOperation);
}

// Of a picture taller than the control, only the rows on view are copied for display at first,
// the others when the message loop next runs. Whatever needs them before then copies them first.
TEST_F(ImageRepaintTest, DisplayCopyReadBeforeTheMessageLoopIsWhole) {
    image_->SetCenter(true);
    // The offset is (20 - 60) / 2 = -20, which puts picture rows 20 to 39 in the control.
    LoadPicture(PatternImage(60, 60));  // rows 20 to 39 on view

    const QImage& display = image_->DisplayImage();

    // Rows 19 and 40 lie just outside the part on view, 0 and 59 are the far ends, and 30 is
    // inside it. No messages run before the reads, so the missing rows must be filled by asking
    // for the display copy.
    for (const QPoint at :
         {QPoint(0, 0), QPoint(59, 19), QPoint(30, 30), QPoint(7, 40), QPoint(59, 59)}) {
        EXPECT_EQ(display.pixel(at), PatternAt(at.x(), at.y())) << "at " << at.x() << "," << at.y();
    }
}

TEST_F(ImageRepaintTest, RowsBroughtOnViewBeforeTheMessageLoopAreDrawnRight) {
    image_->SetCenter(true);
    LoadPicture(PatternImage(60, 60));
    // Turning centring off moves the view from rows 20 to 39 up to rows 0 to 19. Drawing must
    // fetch those rows first, or it would show whatever the copy held there.
    image_->SetCenter(false);  // rows 0 to 19 on view, not copied yet

    EXPECT_EQ(DrawnAt({0, 0}), PatternAt(0, 0));
    EXPECT_EQ(DrawnAt({19, 19}), PatternAt(19, 19));
}

// Pictures of every kind of storage show the colours their canvas reads.
struct DepthCase {
    const char* name;
    bmp::Image picture;
};

// A palette may be shorter than the depth allows; `entries` 0 means as long as it can be.
bmp::Image PalettePicture(std::uint16_t bits, std::uint32_t entries = 0) {
    bmp::Image image;
    image.Width = 6;
    image.Height = 5;
    image.BitsPerPixel = bits;
    // The full length is two to the power of the depth: 2, 16 or 256 entries. This only suits
    // depths that use a palette.
    if (entries == 0) {
        entries = 1u << bits;
    }
    for (std::uint32_t i = 0; i < entries; ++i) {
        // The three channels run at different rates, so swapped channels or a wrong index change
        // the colour. Entry 7 has 259 % 256 = 3 for red, 77 for green and 248 for blue, which
        // makes 0x034DF8.
        image.Palette.push_back((i * 37u % 256u) << 16 | (i * 11u % 256u) << 8 | (255u - i % 256u));
    }
    for (int i = 0; i < image.Width * image.Height; ++i) {
        // The remainder keeps each index inside a short palette. With five entries the pixels run
        // 0, 2, 4, 1, 3 and start again; with one entry they are all 0.
        image.Values.push_back(static_cast<std::uint32_t>(i * 7) % entries);
    }
    return image;
}

bmp::Image MaskedPicture(std::uint16_t bits, bmp::ChannelMasks masks) {
    bmp::Image image;
    image.Width = 5;
    image.Height = 4;
    image.BitsPerPixel = bits;
    image.Masks = masks;
    image.LoadedCompression = bmp::Compression::Bitfields;
    const std::uint32_t all = masks.Red | masks.Green | masks.Blue;
    for (int i = 0; i < image.Width * image.Height; ++i) {
        // The unsigned product may wrap, which does no harm as it only has to vary. The mask then
        // keeps the bits the channels use: in the 555 case pixel 1 becomes 0x01234567 & 0x7FFF =
        // 0x4567.
        image.Values.push_back(static_cast<std::uint32_t>(i) * 0x01234567u & all);
    }
    return image;
}

void PrintTo(const DepthCase& value, std::ostream* out) {
    *out << value.name;
}

// The two 16-bit cases differ in the width of green, five bits against six, so expanding one with
// the other's layout gives wrong colours. The short palettes check that a palette is read by its
// real length and not by the one its depth allows.
const DepthCase kDepths[] = {
    {"OneBitPalette", PalettePicture(1)},
    {"FourBitPalette", PalettePicture(4)},
    {"EightBitPalette", PalettePicture(8)},
    {"OneBitPaletteOfOneEntry", PalettePicture(1, 1)},
    {"FourBitPaletteOfFiveEntries", PalettePicture(4, 5)},
    {"EightBitPaletteOfTwentyEntries", PalettePicture(8, 20)},
    {"SixteenBit555", MaskedPicture(16, {0x7C00, 0x03E0, 0x001F, 0})},
    {"SixteenBit565", MaskedPicture(16, {0xF800, 0x07E0, 0x001F, 0})},
    {"TwentyFourBit", PatternImage(7, 3)},
    {"ThirtyTwoBit", MaskedPicture(32, {0x00FF0000, 0x0000FF00, 0x000000FF, 0})},
};

class ImageDepthTest : public ImageFixture, public ::testing::WithParamInterface<DepthCase> {};

TEST_P(ImageDepthTest, DisplayShowsWhatTheCanvasReads) {
    LoadPicture(GetParam().picture);
    const QImage& display = image_->DisplayImage();
    // The sizes are asserted before the loops. A null display copy has no rows, so without this
    // the comparison would pass without looking at a single pixel.
    ASSERT_EQ(display.width(), image_->Picture().Width());
    ASSERT_EQ(display.height(), image_->Picture().Height());
    for (int y = 0; y < display.height(); ++y) {
        for (int x = 0; x < display.width(); ++x) {
            // The canvas serves as the reference, so no expected colours are written out per
            // depth. The test shows that both ways of reading agree, for the full picture and not
            // just for samples.
            EXPECT_EQ(display.pixel(x, y), RgbOfColor(image_->Canvas().GetPixel(x, y)))
                << "at " << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, ImageDepthTest, ::testing::ValuesIn(kDepths),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
