// The help texts and frame names take the formats from the table: the words must read as they did
// when they were written out by hand.
#include "cli/FormatWords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/FramesJob.h"
#include "formats/FormatTable.h"

namespace cli {
namespace {

// The given separator stands only before the last word, and a comma and space join the earlier
// ones, hence "bmp, png|tiff". A single word gets no separator.
TEST(FormatWords, ListsJoinTheLastWordApart) {
    EXPECT_EQ(Listed({}, " or "), "");
    EXPECT_EQ(Listed({"bmp"}, " or "), "bmp");
    EXPECT_EQ(Listed({"bmp", "png"}, " or "), "bmp or png");
    EXPECT_EQ(Listed({"bmp", "png", "tiff"}, " or "), "bmp, png or tiff");
    EXPECT_EQ(Listed({"bmp", "png", "tiff"}, "|"), "bmp, png|tiff");
}

TEST(FormatWords, JoinedWordsAreAllSeparatedAlike) {
    EXPECT_EQ(Joined({}, "|"), "");
    EXPECT_EQ(Joined({"bmp"}, "|"), "bmp");
    EXPECT_EQ(Joined({"bmp", "png", "gif"}, "|"), "bmp|png|gif");
}

// The expected strings fix the order of the formats as well as their words, so a new or moved
// format changes them.
TEST(FormatWords, TheTableGivesTheWordsTheHelpAlwaysShowed) {
    EXPECT_EQ(Listed(ReadTitles(), " or "), "BMP, PNG, JPEG, WebP, GIF or TIFF");
    EXPECT_EQ(Listed(WrittenNames(), " or "), "bmp, png, webp, gif or tiff");
    EXPECT_EQ(WrittenNamesChoice(), "bmp|png|webp|gif|tiff");
    // TIFF brings two extensions, so this list is longer than that of the written names.
    EXPECT_EQ(Listed(WrittenExtensions(), ", "), ".bmp, .png, .webp, .gif, .tif, .tiff");
    EXPECT_EQ(FrameNamesExample(),
              "frame_000000.bmp, frame_000001.bmp, ... (or .png, .webp, .gif or .tif)");
    EXPECT_EQ(ReadOnlyNote(), "JPEG is read only, written as PNG");
    EXPECT_EQ(DefaultFormatNote(),
              "JPEG is read only, written as PNG; a picture stored lossily is written as PNG");
}

// Six digits are a minimum width, not a limit: 42 is padded to 000042, while 1234567 keeps all
// seven digits. Both formats are dereferenced at once, so the table must contain them.
TEST(FrameFileName, HasSixDigitsAtLeastAndTheFormatsName) {
    const formats::PictureFormat& bmp = *formats::FormatNamed("bmp");
    const formats::PictureFormat& png = *formats::FormatNamed("png");
    EXPECT_EQ(FrameFileName(0, bmp), "frame_000000.bmp");
    EXPECT_EQ(FrameFileName(42, png), "frame_000042.png");
    EXPECT_EQ(FrameFileName(999999, bmp), "frame_999999.bmp");
    EXPECT_EQ(FrameFileName(1234567, png), "frame_1234567.png");
}

}  // namespace
}  // namespace cli
