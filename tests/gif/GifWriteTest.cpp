// Pictures built here, as a conversion from another format builds them, are written as GIF files
// that read back the same; what no GIF file can hold is refused before giflib is called.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "formats/gif/GifErrors.h"
#include "formats/gif/GifImage.h"
#include "formats/gif/GifRows.h"

namespace {

// 5 x 3 pixels of a 4-colour global table, entry 2 transparent.
gif::Image Built() {
    gif::Image image;
    image.ScreenWidth = image.Width = 5;
    image.ScreenHeight = image.Height = 3;
    image.ScreenFlags = 0x70;  // 8 bits of colour resolution
    image.GlobalTable = {{0, 0, 0}, {250, 10, 10}, {10, 250, 10}, {10, 10, 250}};
    // The 2 is the index that TransparentIndex has to give back after the round trip.
    image.Before = {gif::ControlExtension({0x01, 0, 2})};
    // 5 x 3 = 15 indices that cycle through 0 to 3, so every entry of the table is used and none
    // lies past its end.
    image.Pixels = {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2};
    return image;
}

TEST(GifWrite, APictureBuiltHereIsReadBackAsBuilt) {
    const gif::Image built = Built();
    const std::vector<std::uint8_t> file = gif::Encode(built);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 6), "GIF89a");
    const gif::Image read = gif::Decode(file);
    EXPECT_EQ(read.GlobalTable, built.GlobalTable);
    EXPECT_EQ(read.Before, built.Before);
    // Built sets only 0x70. The file adds 0x80, which says a global table follows, and a size
    // field of 1, since 2 to the power 1 + 1 is 4 colours: 0x70 + 0x80 + 1 = 0xF1.
    EXPECT_EQ(read.ScreenFlags, 0xF1);  // the table's flag and size, as the table says
    EXPECT_EQ(read.Pixels, built.Pixels);
    EXPECT_EQ(gif::TransparentIndex(read), 2);
}

TEST(GifWrite, AnInterlacedPictureBuiltHereIsReadBackAsBuilt) {
    gif::Image built = Built();
    // Eleven rows are no multiple of 8, so the passes have unequal lengths: rows 0 and 8, then 4,
    // then 2, 6 and 10, then the five odd ones.
    built.ScreenHeight = built.Height = 11;
    built.Pixels.assign(5 * 11, 0);
    // Row 10 starts with 2, 2 and row 9 with 1, 2, so a row put in the wrong place shows. The
    // highest digit is 3, which still fits the table of 4 colours.
    for (std::uint32_t y = 0; y < 11; ++y) {  // each row its own: its number in base 4
        built.Pixels[5 * y] = static_cast<std::uint8_t>(y % 4);
        built.Pixels[5 * y + 1] = static_cast<std::uint8_t>(y / 4);
    }
    // Pixels stay in top-to-bottom order here; only the file holds them in passes, so the
    // comparison below needs no reordering.
    built.ImageFlags = gif::kInterlacedFlag;
    const gif::Image read = gif::Decode(gif::Encode(built));
    EXPECT_TRUE(gif::IsInterlaced(read));
    EXPECT_EQ(read.Pixels, built.Pixels);
}

TEST(GifRows, AnInterlacedFileHoldsItsRowsInFourPasses) {
    // The passes start at rows 0, 4, 2 and 1 and step by 8, 8, 4 and 2. For 10 rows that gives 0
    // 8, then 4, then 2 6, then 1 3 5 7 9.
    EXPECT_EQ(gif::detail::StoredRowOrder(10, true),
              (std::vector<std::uint32_t>{0, 8, 4, 2, 6, 1, 3, 5, 7, 9}));
    // With a single row the last three passes start past the end and add nothing.
    EXPECT_EQ(gif::detail::StoredRowOrder(1, true), std::vector<std::uint32_t>{0});
    EXPECT_EQ(gif::detail::StoredRowOrder(3, false), (std::vector<std::uint32_t>{0, 1, 2}));
}

// One way to make the valid picture from Built unwritable. Says is only a part of the expected
// message, so the rest of the wording may change.
struct UnwritableCase {
    const char* Name;
    std::function<void(gif::Image&)> Spoil;
    const char* Says;
};

void PrintTo(const UnwritableCase& unwritable, std::ostream* out) {
    *out << unwritable.Name;
}

class GifUnwritable : public testing::TestWithParam<UnwritableCase> {};

TEST_P(GifUnwritable, IsRefusedWithTheReason) {
    gif::Image image = Built();
    GetParam().Spoil(image);
    try {
        gif::Encode(image);
        // Reached only when Encode returns. An exception of another type passes the handler below
        // and fails the test in gtest itself.
        ADD_FAILURE() << "written";
    } catch (const gif::EUnwritable& error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().Says), std::string::npos)
            << error.what();
    }
}

// Each case spoils one property and leaves the others valid, so that the message can come from one
// check only. Index 4, for example, is the first one past a table of 4 colours.
INSTANTIATE_TEST_SUITE_P(
    Cases, GifUnwritable,
    testing::Values(UnwritableCase{"TableOfThree", [](gif::Image& i) { i.GlobalTable.resize(3); },
                                   "a power of two from 2 to 256 colours, not 3"},
                    UnwritableCase{"LocalTableOf512",
                                   [](gif::Image& i) { i.LocalTable.resize(512); },
                                   "local colour table holds a power of two"},
                    UnwritableCase{"NoTable", [](gif::Image& i) { i.GlobalTable.clear(); },
                                   "has no colour table"},
                    UnwritableCase{"IndexPastTable", [](gif::Image& i) { i.Pixels[7] = 4; },
                                   "past the end of its table of 4 colours"},
                    UnwritableCase{"NoPixels",
                                   [](gif::Image& i) {
                                       // Zero times 3 is 0 pixels, which matches the emptied list,
                                       // so a comparison of counts alone would let this picture
                                       // through.
                                       i.Width = 0;
                                       i.Pixels.clear();
                                   },
                                   "do not fill its 0 x 3 pixels"},
                    UnwritableCase{"PixelsShort", [](gif::Image& i) { i.Pixels.pop_back(); },
                                   "do not fill its 5 x 3 pixels"},
                    UnwritableCase{"WiderThanAGifSide",
                                   [](gif::Image& i) {
                                       // The screen grows with the picture, and the single row has
                                       // its full 70000 pixels, so the side over 65535 is all that
                                       // is wrong.
                                       i.Width = i.ScreenWidth = 70000;
                                       i.Height = i.ScreenHeight = 1;
                                       i.Pixels.assign(70000, 0);
                                   },
                                   "at most 65535 pixels"},
                    UnwritableCase{"ExtensionCutShort",
                                   [](gif::Image& i) {
                                       // The length byte announces 5 bytes of data, but only one
                                       // follows.
                                       i.After.push_back({gif::kCommentLabel, {5, 'a'}});
                                   },
                                   "sub-blocks do not hold together"}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
