/*
 * Compares what a bitmap's canvas reads and writes with what the bmp codec says about the same
 * stored values, for each layout that AllLayouts gives. Those tests share a fixture that builds a
 * bitmap from the layout's picture; they act through its canvas and look at the raw values through
 * Image(). Colours cross between the canvas and the codec through ToTColor and ToRgb, because the
 * two order red and blue differently. The tests after them use small fixed pictures for places
 * outside the picture, handlers, copies, and images or column ranges that have to be refused.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/graphics/Graphics.h"
#include "support/Exceptions.h"
#include "tests/graphics/TestImages.h"

namespace {

// Swaps the lowest and the third byte and drops the highest: 0x112233 becomes 0x332211.
constexpr TColor ToTColor(std::uint32_t rgb) {
    return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

// The swap is its own inverse, so the same function serves the way back: 0x332211 becomes 0x112233
// again.
constexpr std::uint32_t ToRgb(TColor colour) {
    return ToTColor(colour & 0xFFFFFF);
}

// Colours that are in no test palette as well as ones that are, and the extremes.
std::vector<TColor> ProbeColours(const bmp::Image& image) {
    // Written as TColor, so 0x0000FF is pure red and 0xFF0000 pure blue.
    std::vector<TColor> colours{0x000000, 0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000, 0x808080};
    for (std::uint32_t entry : image.Palette) {
        colours.push_back(ToTColor(entry));
        // Flipping the lowest bit of each channel gives a close neighbour of the entry, such as
        // 0x102332 for 0x112233, which a palette picture usually has to match to its nearest
        // entry.
        colours.push_back(ToTColor(entry ^ 0x010101));
    }
    // The fixed seed gives the same 200 colours in every run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int i = 0; i < 200; ++i) {
        colours.push_back(random() & 0xFFFFFF);
    }
    return colours;
}

// Each test gets a fresh bitmap of its layout, so the writes of one test are not seen by another.
class CanvasLayout : public ::testing::TestWithParam<PixelLayout> {
  protected:
    CanvasLayout() : bitmap_(LayoutImage(GetParam())) {}

    const bmp::Image& Image() const { return bitmap_.Image(); }
    // The raw number stored for the pixel, a palette index or packed channels, and not its colour.
    std::uint32_t Value(std::int32_t x, std::int32_t y) const { return Image().At(x, y); }

    // Must stay declared before canvas_, whose initialiser takes the reference out of this bitmap;
    // members are initialised in the order of declaration.
    TBitmap bitmap_;
    TCanvas& canvas_ = bitmap_.Canvas();
};

TEST_P(CanvasLayout, ReadsTheColourTheCodecGivesEachValue) {
    for (std::int32_t y = 0; y < Image().Height; ++y) {
        for (std::int32_t x = 0; x < Image().Width; ++x) {
            ASSERT_EQ(canvas_.GetPixel(x, y), ToTColor(bmp::RgbOfValue(Image(), Value(x, y))))
                << "at " << x << "," << y << " value " << Value(x, y);
        }
    }
}

TEST_P(CanvasLayout, WritingBackTheColourReadKeepsColourAndValue) {
    for (std::int32_t y = 0; y < Image().Height; ++y) {
        for (std::int32_t x = 0; x < Image().Width; ++x) {
            const std::uint32_t value = Value(x, y);
            const TColor colour = canvas_.GetPixel(x, y);
            canvas_.SetPixel(x, y, colour);
            ASSERT_EQ(canvas_.GetPixel(x, y), colour) << "at " << x << "," << y;
            // Where several values show the same colour, writing may store another of them, so for
            // such layouts only the colour is compared.
            if (GetParam().everyColourHasOneValue) {
                ASSERT_EQ(Value(x, y), value) << "at " << x << "," << y;
            }
        }
    }
}

// The tables behind the canvas must give the codec's own answer for every colour, also one
// that needs the nearest palette entry, and keep the bits outside the colour (alpha).
TEST_P(CanvasLayout, StoresTheValueTheCodecChooses) {
    // A copy, because Image() refers to the live picture, which the writes below change.
    const bmp::Image original = Image();
    const std::vector<TColor> colours = ProbeColours(original);
    for (std::size_t i = 0; i < colours.size(); ++i) {
        // The factors 37 and 11 scatter the probes over the picture instead of filling one row
        // after another.
        const std::int32_t x = static_cast<std::int32_t>(i * 37 % original.Width);
        const std::int32_t y = static_cast<std::int32_t>(i * 11 % original.Height);
        // Has to be read before the write: the codec takes the old value into account for the bits
        // that are no part of the colour, and a place may already hold an earlier probe.
        const std::uint32_t previous = Value(x, y);
        canvas_.SetPixel(x, y, colours[i]);
        ASSERT_EQ(Value(x, y), bmp::ValueOfRgb(original, ToRgb(colours[i]), previous))
            << "colour " << std::hex << colours[i] << " over " << previous;
    }
}

TEST_P(CanvasLayout, MovingEveryColourElsewhereShowsItThere) {
    // Reading from a separate copy keeps the writes made so far from changing the colours still to
    // be read.
    TBitmap source(Image());
    TCanvas& from = source.Canvas();
    // The width stands for both sides, so the picture has to be square. The step (x + y, x + 2y)
    // modulo the side then reaches each place exactly once; with side 4, (1, 3) goes to (0, 3).
    const std::int32_t side = Image().Width;
    for (std::int32_t y = 0; y < side; ++y) {
        for (std::int32_t x = 0; x < side; ++x) {
            canvas_.SetPixel((x + y) % side, (x + 2 * y) % side, from.GetPixel(x, y));
        }
    }
    // Compared only after the whole move, so that a colour overwritten by a later write would be
    // noticed.
    for (std::int32_t y = 0; y < side; ++y) {
        for (std::int32_t x = 0; x < side; ++x) {
            ASSERT_EQ(canvas_.GetPixel((x + y) % side, (x + 2 * y) % side), from.GetPixel(x, y));
        }
    }
}

TEST_P(CanvasLayout, TellsEachWriteWithTheColourNowShown) {
    std::vector<std::tuple<std::int32_t, std::int32_t, TColor>> written;
    canvas_.OnPixelWritten = [&](std::int32_t x, std::int32_t y, TColor colour) {
        written.emplace_back(x, y, colour);
    };
    const std::vector<TColor> colours = ProbeColours(Image());
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const auto x = static_cast<std::int32_t>(i % Image().Width);
        // x wraps round in the bottom row, so once the probes outnumber the columns, places are
        // written again, and those writes must be told as well.
        const std::int32_t y = Image().Height - 1;
        canvas_.SetPixel(x, y, colours[i]);
        ASSERT_EQ(written.size(), i + 1);
        // The handler gets the colour read back and not the one asked for: a colour missing from a
        // palette is told as the entry that was stored for it.
        EXPECT_EQ(written.back(), std::make_tuple(x, y, canvas_.GetPixel(x, y)));
    }
}

// A hint of a write to come passes on places inside the picture only, so the display never
// fetches outside its pixels, and changes no pixel.
TEST_P(CanvasLayout, PrefetchHintPassesOnPlacesInsideAndChangesNothing) {
    std::vector<std::pair<std::int32_t, std::int32_t>> hinted;
    canvas_.OnPixelToBeWritten = [&](std::int32_t x, std::int32_t y) { hinted.emplace_back(x, y); };
    const std::int32_t w = Image().Width;
    const std::int32_t h = Image().Height;
    const std::vector<std::uint32_t> before = Image().Values;
    // Two opposite corners lie inside. The others are one step past each edge, and a pair of
    // extremes on which careless arithmetic would overflow.
    for (const auto& [x, y] : std::vector<std::pair<std::int32_t, std::int32_t>>{
             {0, 0}, {w - 1, h - 1}, {-1, 0}, {0, -1}, {w, 0}, {0, h}, {INT32_MIN, INT32_MAX}}) {
        canvas_.PrefetchPixel(x, y);
    }
    const std::vector<std::pair<std::int32_t, std::int32_t>> inside = {{0, 0}, {w - 1, h - 1}};
    EXPECT_EQ(hinted, inside);
    EXPECT_EQ(Image().Values, before);
}

TEST_P(CanvasLayout, SurvivesSavingAndLoading) {
    // Puts the top row, taken from right to left, on the diagonal, so that the saved picture is no
    // longer the one the layout was built with.
    for (std::int32_t i = 0; i < Image().Width; ++i) {
        canvas_.SetPixel(i, i, canvas_.GetPixel(Image().Width - 1 - i, 0));
    }
    // The layout's name in the file name keeps cases that run at the same time from using each
    // other's file.
    const std::string fileName = ::testing::TempDir() + "canvas-" + GetParam().name + ".bmp";
    bitmap_.SaveToFile(fileName);
    TBitmap loaded;
    loaded.LoadFromFile(fileName);
    // Removed before the checks, since a failing ASSERT leaves the test at once and would leave
    // the file behind.
    std::remove(fileName.c_str());
    EXPECT_EQ(loaded.Image().BitsPerPixel, Image().BitsPerPixel);
    EXPECT_EQ(loaded.Image().Palette, Image().Palette);
    for (std::int32_t y = 0; y < Image().Height; ++y) {
        for (std::int32_t x = 0; x < Image().Width; ++x) {
            ASSERT_EQ(loaded.Canvas().GetPixel(x, y), canvas_.GetPixel(x, y));
        }
    }
}

// Whole columns at a time, as the grid reads them: every piece gives what the canvas reads pixel
// by pixel, including where values carry bits outside the colour (alpha) and where the colour is
// only the codec's to tell.
TEST_P(CanvasLayout, ReadColumnsGivesWhatTheCanvasReads) {
    const std::int32_t side = Image().Width;
    const std::size_t height = static_cast<std::size_t>(Image().Height);
    // The whole picture, a piece from its middle, the last column alone, and no columns at all.
    for (const auto& [first, columns] :
         {std::pair{0, side}, std::pair{5, 16}, std::pair{side - 1, 1}, std::pair{3, 0}}) {
        // One element more than the piece needs; it must still hold its filler afterwards. For
        // zero columns it is the whole buffer.
        std::vector<TColor> colours(static_cast<std::size_t>(columns) * height + 1, 0xDEADBEEF);
        bitmap_.ReadColumns(first, columns, colours);
        for (std::int32_t c = 0; c < columns; ++c) {
            for (std::size_t row = 0; row < height; ++row) {
                // The buffer runs down the columns: with a height of 4, row 1 of the third column
                // asked for is at 2 * 4 + 1 = 9.
                ASSERT_EQ(colours[static_cast<std::size_t>(c) * height + row],
                          canvas_.GetPixel(first + c, static_cast<std::int32_t>(row)))
                    << "column " << first + c << " row " << row;
            }
        }
        EXPECT_EQ(colours.back(), 0xDEADBEEF) << "wrote past the columns asked for";
    }
}

// The display copy: what the canvas reads, opaque, in Qt's order, each row at its stride and
// nothing written in the gap after it.
TEST_P(CanvasLayout, CopyOpaqueRgbShowsWhatTheCanvasReads) {
    const std::size_t width = static_cast<std::size_t>(Image().Width);
    // Counted in pixels, not bytes. The three extra ones after each row form the gap that has to
    // keep its filler.
    const std::size_t stride = width + 3;
    std::vector<std::uint32_t> pixels(stride * static_cast<std::size_t>(Image().Height),
                                      0x12345678);
    bitmap_.CopyOpaqueRgb(pixels.data(), stride);
    for (std::int32_t y = 0; y < Image().Height; ++y) {
        for (std::size_t x = 0; x < stride; ++x) {
            const std::uint32_t shown = pixels[static_cast<std::size_t>(y) * stride + x];
            if (x >= width) {
                ASSERT_EQ(shown, 0x12345678u) << "wrote into the gap of row " << y;
                continue;
            }
            // The top byte is always 0xFF, whatever alpha the stored value carries, and red and
            // blue are swapped back: canvas colour 0x332211 shows as 0xFF112233.
            ASSERT_EQ(shown, 0xFF000000u | ToRgb(canvas_.GetPixel(static_cast<std::int32_t>(x), y)))
                << "at " << x << "," << y << " value " << Value(static_cast<std::int32_t>(x), y);
        }
    }
}

// A band of rows, as the display copies the rows on view first: those rows from their own
// place in the picture, and no other row written.
TEST_P(CanvasLayout, CopyOpaqueRgbRowsCopiesOnlyItsBand) {
    const std::int32_t height = Image().Height;
    const std::size_t width = static_cast<std::size_t>(Image().Width);
    // The band leaves rows free above and below it. A height of 12 gives top 4 and bottom 9, so
    // rows 4 to 8 are copied.
    const std::int32_t top = height / 3;
    const std::int32_t bottom = height - height / 4;
    std::vector<std::uint32_t> pixels(width * static_cast<std::size_t>(height), 0x12345678);
    // The pointer names the place of the band's first row and not the start of the whole buffer,
    // and the second argument is a number of rows, not the last row.
    bitmap_.CopyOpaqueRgbRows(top, bottom - top,
                              pixels.data() + static_cast<std::size_t>(top) * width, width);
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < width; ++x) {
            const std::uint32_t shown = pixels[static_cast<std::size_t>(y) * width + x];
            if (y < top || y >= bottom) {
                ASSERT_EQ(shown, 0x12345678u)
                    << "wrote row " << y << " outside " << top << " to " << bottom;
                continue;
            }
            ASSERT_EQ(shown, 0xFF000000u | ToRgb(canvas_.GetPixel(static_cast<std::int32_t>(x), y)))
                << "at " << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, CanvasLayout, ::testing::ValuesIn(AllLayouts()),
                         [](const auto& info) { return std::string(info.param.name); });

// A valid picture that other tests spoil or write to: six values for 3 x 2 pixels, each an index
// below the palette's length of 3.
bmp::Image SmallPalettePicture() {
    bmp::Image image;
    image.Width = 3;
    image.Height = 2;
    image.BitsPerPixel = 8;
    image.Palette = {0x112233, 0x445566, 0xFFFFFF};
    image.Values = {0, 1, 2, 2, 1, 0};
    return image;
}

TEST(Canvas, ReadsNoColourOutsideThePicture) {
    TBitmap bitmap(SmallPalettePicture());
    // The places 3 and 2 are the first ones past the width and the height. The integer extremes
    // would overflow if an offset were computed before the range check.
    for (auto [x, y] : std::vector<std::pair<std::int32_t, std::int32_t>>{
             {-1, 0}, {0, -1}, {3, 0}, {0, 2}, {INT_MIN, 0}, {0, INT_MAX}, {INT_MAX, INT_MIN}}) {
        EXPECT_EQ(bitmap.Canvas().GetPixel(x, y), NoPixelColour) << x << "," << y;
    }
}

TEST(Canvas, IgnoresWritesOutsideThePicture) {
    TBitmap bitmap(SmallPalettePicture());
    int calls = 0;
    // Counts the calls, because an ignored write must not be told to the handler either.
    bitmap.Canvas().OnPixelWritten = [&](std::int32_t, std::int32_t, TColor) { ++calls; };
    for (auto [x, y] : std::vector<std::pair<std::int32_t, std::int32_t>>{
             {-1, 0}, {0, -1}, {3, 0}, {0, 2}, {INT_MIN, 0}, {0, INT_MAX}, {-1, -1}}) {
        bitmap.Canvas().SetPixel(x, y, 0xFFFFFF);
    }
    EXPECT_EQ(bitmap.Image().Values, SmallPalettePicture().Values);
    EXPECT_EQ(calls, 0);
}

TEST(Canvas, IgnoresTheColoursHighByte) {
    TBitmap bitmap(SmallPalettePicture());
    // Without its high byte the colour is white, which is palette entry 2, and it reads back
    // without that byte.
    bitmap.Canvas().SetPixel(0, 0, 0x12FFFFFF);
    EXPECT_EQ(bitmap.Image().At(0, 0), 2u);
    EXPECT_EQ(bitmap.Canvas().GetPixel(0, 0), 0xFFFFFFu);
}

TEST(Canvas, OfAnEmptyBitmapHasNoPixels) {
    TBitmap bitmap;
    EXPECT_EQ(bitmap.Width(), 0);
    EXPECT_EQ(bitmap.Canvas().GetPixel(0, 0), NoPixelColour);
    // With a width of 0 even the first place lies outside, so the write must neither fail nor make
    // the picture grow.
    bitmap.Canvas().SetPixel(0, 0, 0);
    EXPECT_TRUE(bitmap.Image().Values.empty());
}

TEST(Canvas, KeepsItsHandlerWhenTheBitmapLoadsAnotherFile) {
    TBitmap bitmap(SmallPalettePicture());
    // Whoever holds this pointer or has set a handler must not have to fetch the canvas again
    // after a load, so loading has to keep the same object.
    TCanvas* canvas = &bitmap.Canvas();
    int calls = 0;
    canvas->OnPixelWritten = [&](std::int32_t, std::int32_t, TColor) { ++calls; };
    const std::string fileName = ::testing::TempDir() + "canvas-reload.bmp";
    TBitmap(SmallPalettePicture()).SaveToFile(fileName);
    bitmap.LoadFromFile(fileName);
    std::remove(fileName.c_str());
    EXPECT_EQ(&bitmap.Canvas(), canvas);
    bitmap.Canvas().SetPixel(1, 1, 0);
    EXPECT_EQ(calls, 1);
}

TEST(Bitmap, CloneIsADeepCopy) {
    TBitmap bitmap(SmallPalettePicture());
    const std::unique_ptr<TGraphic> copy = bitmap.Clone();
    // The cast to a reference throws when the clone is not a TBitmap, which fails the test instead
    // of going on with a wrong type.
    auto& clone = dynamic_cast<TBitmap&>(*copy);
    clone.Canvas().SetPixel(0, 0, ToTColor(0xFFFFFF));
    // The white written to the clone became index 2 there, while the original still has index 0,
    // so the two share no values.
    EXPECT_EQ(bitmap.Image().At(0, 0), 0u);
    EXPECT_EQ(clone.Image().At(0, 0), 2u);
    EXPECT_EQ(clone.Width(), 3);
    EXPECT_EQ(clone.Height(), 2);
}

// Spoil gets the valid small picture and breaks it. A plain function pointer is enough as the
// lambdas capture nothing.
struct BadImageCase {
    const char* name;
    void (*spoil)(bmp::Image&);
};

void PrintTo(const BadImageCase& c, std::ostream* out) {
    *out << c.name;
}

class BitmapRefusesImage : public ::testing::TestWithParam<BadImageCase> {};

TEST_P(BitmapRefusesImage, ThatItsCanvasCouldNotUseSafely) {
    bmp::Image image = SmallPalettePicture();
    GetParam().spoil(image);
    // The braces matter: TBitmap(image) as a statement of its own would declare a new variable
    // named image instead of building a bitmap from this one.
    EXPECT_THROW(TBitmap{image}, EInvalidGraphic);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BitmapRefusesImage,
    ::testing::Values(BadImageCase{"TooFewValues", [](bmp::Image& i) { i.Values.pop_back(); }},
                      BadImageCase{"TooManyValues", [](bmp::Image& i) { i.Values.push_back(0); }},
                      BadImageCase{"NegativeWidth",
                                   [](bmp::Image& i) {
                                       // Both sides are negative on purpose: -3 times -2 is 6, the
                                       // number of values present, so a check of the product alone
                                       // would accept it.
                                       i.Width = -3;
                                       i.Height = -2;
                                   }},
                      BadImageCase{"UnknownDepth", [](bmp::Image& i) { i.BitsPerPixel = 7; }},
                      // Neither the reader nor the writer takes 2 bits: a bitmap of that depth
                      // could be neither loaded nor saved.
                      BadImageCase{"TwoBitsPerPixel", [](bmp::Image& i) { i.BitsPerPixel = 2; }},
                      BadImageCase{"NoPalette", [](bmp::Image& i) { i.Palette.clear(); }},
                      BadImageCase{"PaletteLongerThanTheDepthAllows",
                                   [](bmp::Image& i) {
                                       // One bit can choose between 2 colours, but the palette has
                                       // 3. The values are replaced by zeros and ones so that the
                                       // palette's length is the only thing wrong.
                                       i.BitsPerPixel = 1;
                                       i.Values = {0, 1, 1, 1, 1, 0};
                                   }}),
    [](const auto& info) { return std::string(info.param.name); });

// A request is sound when its columns lie within 0 to 5 and Room is at least 4 times Columns, one
// colour for each row.
struct ColumnsOutside {
    const char* Name;
    std::int32_t First;
    std::int32_t Columns;
    std::size_t Room;  // colours the buffer holds, for a 6 x 4 picture
};

void PrintTo(const ColumnsOutside& c, std::ostream* out) {
    *out << c.Name;
}

class BitmapReadColumnsRefused : public ::testing::TestWithParam<ColumnsOutside> {};

// A piece of the grid's reading that strays outside the picture or its buffer is refused before
// anything is read or written, rather than read from or written past the end.
TEST_P(BitmapReadColumnsRefused, OutsideThePictureOrItsBuffer) {
    bmp::Image image;
    image.Width = 6;
    image.Height = 4;
    image.BitsPerPixel = 24;
    image.Values.assign(24, 0x123456);
    const TBitmap bitmap(std::move(image));
    // Filled with 7 so that the comparison after the throw shows whether anything was written
    // before the refusal.
    std::vector<TColor> colours(GetParam().Room, 7);
    EXPECT_THROW(bitmap.ReadColumns(GetParam().First, GetParam().Columns, colours),
                 std::out_of_range);
    EXPECT_EQ(colours, std::vector<TColor>(GetParam().Room, 7));
}

// Columns 5 and 6 fail although 8 colours are enough room for two, and two columns from 1 fail
// with 7 because they need 8. INT_MAX plus 1 does not fit in 32 bits, so that end must not be
// computed there.
INSTANTIATE_TEST_SUITE_P(Pieces, BitmapReadColumnsRefused,
                         ::testing::Values(ColumnsOutside{"NegativeFirst", -1, 2, 8},
                                           ColumnsOutside{"NegativeCount", 2, -1, 8},
                                           ColumnsOutside{"PastTheLastColumn", 5, 2, 8},
                                           ColumnsOutside{"FarPastTheEnd", INT_MAX, 1, 4},
                                           ColumnsOutside{"BufferOneShort", 1, 2, 7}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(Bitmap, SavesNothingWhenEmpty) {
    const std::string fileName = ::testing::TempDir() + "empty-bitmap.bmp";
    // A file left by an earlier run would make the check for its absence fail.
    std::remove(fileName.c_str());
    EXPECT_THROW(TBitmap().SaveToFile(fileName), EInvalidGraphic);
    EXPECT_FALSE(std::filesystem::exists(fileName));
}

}  // namespace
