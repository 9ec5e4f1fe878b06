// Damaged, cut, lying and animated files are refused with a message of the right kind, never
// decoded with anything filled in; giflib says nothing on the way.
#include <gtest/gtest.h>

#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "formats/gif/GifErrors.h"
#include "formats/gif/GifImage.h"
#include "tests/support/FileBytes.h"
#include "tests/support/GifFixtures.h"
#include "tests/support/LargestAllocation.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

enum class Kind { Truncated, Malformed, Unsupported };

bool IsOfKind(const gif::Error& error, Kind kind) {
    switch (kind) {
        case Kind::Truncated:
            return dynamic_cast<const gif::ETruncated*>(&error) != nullptr;
        case Kind::Malformed:
            return dynamic_cast<const gif::EMalformed*>(&error) != nullptr;
        case Kind::Unsupported:
            return dynamic_cast<const gif::EUnsupported*>(&error) != nullptr;
    }
    return false;
}

struct BadCase {
    const char* File;  // under tests/data/gif
    Kind Expected;
    const char* Says;
    bool FromHeaders;  // refused by ReadHeaders already, before the blocks after the descriptor
};

void PrintTo(const BadCase& bad, std::ostream* out) {
    *out << bad.File;
}

const BadCase kBadFiles[] = {
    {"bad/pillow-animated-3-frames.gif", Kind::Unsupported,
     "The GIF file is an animation of 3 frames; Torvelle takes still pictures only, and would "
     "keep its first frame and lose the others.",
     false},
    {"bad/magick-animated-2-frames.gif", Kind::Unsupported, "is an animation of 2 frames", false},
    {"bad/claims-65520x65520.gif", Kind::Unsupported,
     "The GIF file claims a screen of 65520 x 65520 pixels, more than this program accepts "
     "(268435456).",
     true},
    {"bad/claims-16384x16384.gif", Kind::Truncated,
     "The GIF file's compressed pixels, 95 bytes, are too few to hold the 16384 x 16384 pixels "
     "of its picture.",
     false},
    {"bad/lzw-code-size-12.gif", Kind::Malformed,
     "The GIF file's compressed pixels start with a code size of 12 bits; GIF allows 2 to 8.",
     false},
    {"bad/index-past-table.gif", Kind::Malformed, "past the end of its colour table of 16 colours.",
     false},
    {"bad/no-colour-table.gif", Kind::Unsupported,
     "The GIF file's picture has no colour table, neither its own nor a global one", false},
    {"bad/no-picture.gif", Kind::Malformed, "The GIF file holds no picture.", true},
    {"bad/no-trailer.gif", Kind::Truncated,
     "The GIF file ends after its picture without the trailer that closes every GIF file: it "
     "may have been cut short, losing what came after.",
     false},
    {"bad/truncated.gif", Kind::Truncated,
     "The GIF file ends within a picture's compressed pixels.", false},
    {"bad/taller-than-its-pixels.gif", Kind::Malformed,
     "The GIF file's compressed pixels end before its picture does.", false},
    {"bad/outside-screen.gif", Kind::Malformed,
     "The GIF file's picture of 19 x 17 pixels at (3, 0) goes past its screen of 19 x 17 "
     "pixels.",
     true},
    {"bad/unknown-block.gif", Kind::Malformed,
     "The GIF file has a block of no known kind (0x99) at byte 25.", true},
    {"bad/empty-picture.gif", Kind::Malformed, "The GIF file's picture is 0 x 17 pixels", true},
    {"../png/rgb8-15.png", Kind::Malformed, "This is not a GIF file", true},
};

class GifBadFile : public testing::TestWithParam<BadCase> {};

TEST_P(GifBadFile, IsRefusedWithItsKindAndAMessageAndNothingOnStandardError) {
    const BadCase& bad = GetParam();
    const Bytes file = ReadBytes(GifData() / bad.File);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    try {
        gif::Decode(file);
        ADD_FAILURE() << "decoded";
    } catch (const gif::Error& error) {
        EXPECT_TRUE(IsOfKind(error, bad.Expected)) << error.what();
        EXPECT_NE(std::string(error.what()).find(bad.Says), std::string::npos) << error.what();
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    if (bad.FromHeaders) {
        EXPECT_THROW(gif::ReadHeaders(file), gif::Error);
    } else {
        EXPECT_NO_THROW(gif::ReadHeaders(file));
    }
}

INSTANTIATE_TEST_SUITE_P(Files, GifBadFile, testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::to_string(info.index); });

// Cut anywhere past its signature, from within the screen descriptor to just before the trailer,
// every file is refused as cut short: never decoded with what is missing filled in, nor taken
// without its trailer (what followed the picture may be lost).
TEST(GifCutShort, IsRefusedWhereverItEnds) {
    for (const GifReference& reference : GifReferences()) {
        const Bytes whole = ReadBytes(GifPath(reference.Name));
        for (std::size_t size = 6; size < whole.size(); ++size) {
            SCOPED_TRACE(reference.Name + " cut to " + std::to_string(size) + " bytes");
            EXPECT_THROW(gif::Decode(std::span(whole).first(size)), gif::ETruncated);
        }
    }
}

// What comes after the trailer does not belong to the picture.
TEST(GifTrailer, BytesAfterItAreLeftAlone) {
    Bytes file = ReadBytes(GifPath("pillow-2-19x17"));
    const gif::Image image = gif::Decode(file);
    file.insert(file.end(), {0x21, 0xFE, 0x00, 0x2C, 0x00});
    EXPECT_TRUE(gif::Decode(file).Pixels == image.Pixels);
}

TEST(GifCap, AScreenOverTheCapIsRefusedFromItsFirstBytesAndNeverAllocated) {
    const Bytes file = ReadBytes(GifData() / "bad/claims-65520x65520.gif");
    const std::span<const std::uint8_t> start = std::span(file).first(gif::HeadersBytesOf(file));
    EXPECT_LT(start.size(), 100u);
    EXPECT_THROW(gif::ReadHeaders(start), gif::EUnsupported);
    largest_allocation::Reset();
    EXPECT_THROW(gif::Decode(file), gif::EUnsupported);
    EXPECT_LT(largest_allocation::Bytes(), std::size_t{1} << 16);
}

// A picture within the cap in a file too short to hold it is refused before its pixels are
// allocated.
TEST(GifCap, AClaimTheCompressedPixelsCannotHoldIsNeverAllocated) {
    const Bytes file = ReadBytes(GifData() / "bad/claims-16384x16384.gif");
    EXPECT_NO_THROW(gif::ReadHeaders(file));
    largest_allocation::Reset();
    EXPECT_THROW(gif::Decode(file), gif::ETruncated);
    EXPECT_LT(largest_allocation::Bytes(), std::size_t{1} << 16);
}

TEST(GifCap, TheCallersCapHoldsAsWell) {
    const Bytes file = ReadBytes(GifPath("pillow-2-19x17"));
    EXPECT_THROW(gif::ReadHeaders(file, 19 * 17 - 1), gif::EUnsupported);
    largest_allocation::Reset();
    EXPECT_THROW(gif::Decode(file, 19 * 17 - 1), gif::EUnsupported);
    EXPECT_LT(largest_allocation::Bytes(), std::size_t{19 * 17});
    EXPECT_EQ(gif::Decode(file, 19 * 17).Width, 19u);
}

// The extensions before the picture may go on past the bytes first read: the headers need them
// all, and no more.
TEST(GifHeaders, TellHowFarTheyGo) {
    const Bytes file = ReadBytes(GifPath("magick-icc-10x6"));
    const std::size_t needed = gif::HeadersBytesOf(file);
    EXPECT_GT(needed, 600u);  // past the ICC profile's extension
    EXPECT_LT(needed, file.size());
    for (std::size_t size : {std::size_t{20}, std::size_t{100}, needed - 1}) {
        EXPECT_GT(gif::HeadersBytesOf(std::span(file).first(size)), size);
        EXPECT_THROW(gif::ReadHeaders(std::span(file).first(size)), gif::ETruncated);
    }
    EXPECT_EQ(gif::HeadersBytesOf(std::span(file).first(needed)), needed);
    EXPECT_EQ(gif::ReadHeaders(std::span(file).first(needed)).Width, 10u);
}

}  // namespace
