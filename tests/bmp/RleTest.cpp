// RLE8 and RLE4 streams written by hand: what they decode to, and the ways they can go wrong.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "formats/bmp/BmpErrors.h"
#include "formats/bmp/BmpImage.h"
#include "tests/bmp/BmpBuilder.h"

namespace bmp::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Values = std::vector<std::uint32_t>;

// A 4 x 3 picture at 8 (RLE8) or 4 (RLE4) bits with a 16-colour palette.
std::vector<std::uint8_t> RleFile(bool fourBits, Bytes stream, std::int32_t width = 4) {
    BmpFields fields;
    fields.Width = width;
    fields.Height = 3;
    fields.BitCount = fourBits ? 4 : 8;
    fields.Compression = fourBits ? 2 : 1;
    fields.ColoursUsed = 16;
    for (std::uint32_t i = 0; i < 16; ++i) {
        fields.Palette.push_back(i * 0x111111);
    }
    fields.Pixels = std::move(stream);
    return BuildBmp(fields);
}

struct RleCase {
    std::string Name;
    bool FourBits;
    Bytes Stream;
    Values Expected;  // top row first
};

std::ostream& operator<<(std::ostream& out, const RleCase& c) {
    return out << c.Name;
}

// Streams run from the bottom row up; skipped and unreached pixels take palette entry 0.
const RleCase kDecodes[] = {
    {"Rle8Runs",
     false,
     {4, 1, 0, 0, 2, 2, 2, 3, 0, 0, 4, 5, 0, 1},
     {5, 5, 5, 5, 2, 2, 3, 3, 1, 1, 1, 1}},
    {"Rle8OddLiteralIsPadded",
     false,
     {0, 3, 7, 8, 9, 0, 1, 6, 0, 0, 0, 4, 1, 2, 3, 4, 0, 0, 0, 1},
     {0, 0, 0, 0, 1, 2, 3, 4, 7, 8, 9, 6}},
    {"Rle8DeltaSkipsPixels",
     false,
     {1, 9, 0, 2, 2, 1, 1, 8, 0, 1},
     {0, 0, 0, 0, 0, 0, 0, 8, 9, 0, 0, 0}},
    {"Rle8EarlyEndLeavesEntryZero", false, {2, 7, 0, 1}, {0, 0, 0, 0, 0, 0, 0, 0, 7, 7, 0, 0}},
    {"Rle8CompletePictureWithoutEndMarker",
     false,
     {4, 1, 0, 0, 4, 2, 0, 0, 4, 3},
     {3, 3, 3, 3, 2, 2, 2, 2, 1, 1, 1, 1}},
    {"Rle8EndOfLineAfterTheLastRow",
     false,
     {4, 1, 0, 0, 4, 2, 0, 0, 4, 3, 0, 0, 0, 1},
     {3, 3, 3, 3, 2, 2, 2, 2, 1, 1, 1, 1}},
    {"Rle4RunAlternatesNibbles",
     true,
     {4, 0x12, 0, 0, 3, 0xAB, 0, 1},
     {0, 0, 0, 0, 10, 11, 10, 0, 1, 2, 1, 2}},
    {"Rle4OddNumberOfNibbles",
     true,
     {0, 3, 0x34, 0x50, 0, 0, 0, 4, 0xCD, 0xEF, 0, 1},
     {0, 0, 0, 0, 12, 13, 14, 15, 3, 4, 5, 0}},
    // Pixels past a row's end are dropped and the next row starts where it should.
    {"Rle8RunPastTheRowEndIsCut",
     false,
     {6, 1, 0, 0, 4, 2, 0, 1},
     {0, 0, 0, 0, 2, 2, 2, 2, 1, 1, 1, 1}},
    {"Rle8RowPaddingAsARunLikeImageMagick",
     false,
     {4, 1, 2, 0, 0, 0, 4, 2, 2, 0, 0, 0, 4, 3, 2, 0, 0, 1},
     {3, 3, 3, 3, 2, 2, 2, 2, 1, 1, 1, 1}},
    {"Rle8LiteralPastTheRowEndIsCut",
     false,
     {0, 5, 1, 2, 3, 4, 5, 0, 0, 0, 4, 6, 0, 1},
     {0, 0, 0, 0, 6, 6, 6, 6, 1, 2, 3, 4}},
    {"Rle8DroppedPixelsMayUseAnyEntry",
     false,
     {0, 6, 1, 2, 3, 4, 200, 255, 2, 7, 0, 1},
     {0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4}},
    {"Rle8TopRowPaddingWithoutAnEndMarker",
     false,
     {4, 1, 0, 0, 4, 2, 0, 0, 7, 3, 0, 3, 9, 9, 9, 0},
     {3, 3, 3, 3, 2, 2, 2, 2, 1, 1, 1, 1}},
    {"Rle4RunPastTheRowEndIsCut",
     true,
     {5, 0x12, 0, 0, 4, 0x34, 0, 1},
     {0, 0, 0, 0, 3, 4, 3, 4, 1, 2, 1, 2}},
    {"Rle4LiteralPastTheRowEndIsCut",
     true,
     {0, 6, 0x12, 0x34, 0x56, 0, 0, 0, 2, 0x77, 0, 1},
     {0, 0, 0, 0, 7, 7, 0, 0, 1, 2, 3, 4}},
};

class RleDecodeTest : public ::testing::TestWithParam<RleCase> {};

TEST_P(RleDecodeTest, GivesTheExpectedValues) {
    const RleCase& c = GetParam();
    const Image image = Decode(RleFile(c.FourBits, c.Stream));
    EXPECT_EQ(image.Values, c.Expected);
    EXPECT_EQ(image.LoadedCompression, c.FourBits ? Compression::Rle4 : Compression::Rle8);
}

INSTANTIATE_TEST_SUITE_P(Streams, RleDecodeTest, ::testing::ValuesIn(kDecodes),
                         [](const auto& info) { return info.param.Name; });

struct RleFault {
    std::string Name;
    bool FourBits;
    Bytes Stream;
    bool Truncated;  // else malformed
};

std::ostream& operator<<(std::ostream& out, const RleFault& c) {
    return out << c.Name;
}

const RleFault kFaults[] = {
    {"RunPastTheTop", false, {4, 1, 0, 0, 4, 1, 0, 0, 4, 1, 0, 0, 1, 1}, false},
    {"LiteralPastTheTop", false, {0, 2, 0, 3, 0, 2, 1, 1, 0, 1}, false},
    {"Rle4RunPastTheTop", true, {4, 0x11, 0, 0, 4, 0x11, 0, 0, 4, 0x11, 0, 0, 1, 0x11}, false},
    {"DeltaPastTheRight", false, {0, 2, 5, 0, 0, 1}, false},
    {"DeltaPastTheRightFromTheRowEnd", false, {6, 1, 0, 2, 1, 0, 0, 1}, false},
    {"DeltaPastTheTop", false, {0, 2, 0, 4, 0, 1}, false},
    {"EndOfLinePastTheTop", false, {0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, false},
    {"RunUsesAnEntryBeyondThePalette", false, {2, 16, 0, 1}, false},
    {"LiteralUsesAnEntryBeyondThePalette", false, {0, 3, 1, 200, 2, 0, 0, 1}, false},
    {"StreamEndsBeforeThePictureIsComplete", false, {4, 1, 0, 0}, true},
    {"StreamEndsInsideACommand", false, {4}, true},
    {"StreamEndsInsideALiteral", false, {0, 4, 1, 2}, true},
    {"StreamEndsInsideTheDroppedPartOfALiteral", false, {0, 6, 1, 2, 3, 4, 5}, true},
    {"StreamEndsInsideADelta", false, {0, 2, 1}, true},
    {"EmptyStream", false, {}, true},
};

class RleFaultTest : public ::testing::TestWithParam<RleFault> {};

TEST_P(RleFaultTest, IsRefused) {
    const RleFault& c = GetParam();
    const std::vector<std::uint8_t> file = RleFile(c.FourBits, c.Stream);
    if (c.Truncated) {
        EXPECT_THROW(Decode(file), ETruncated);
    } else {
        EXPECT_THROW(Decode(file), EMalformed);
    }
}

INSTANTIATE_TEST_SUITE_P(Streams, RleFaultTest, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return info.param.Name; });

// A literal is padded to a 16-bit boundary: after 6 nibbles (3 bytes) comes one byte of padding.
TEST(RleLiteralTest, Rle4LiteralOfThreeBytesIsPadded) {
    const Image image = Decode(RleFile(true, {0, 6, 0x12, 0x34, 0x56, 0x00, 2, 0x77, 0, 1}, 8));
    const Values bottom(image.Values.end() - 8, image.Values.end());
    EXPECT_EQ(bottom, (Values{1, 2, 3, 4, 5, 6, 7, 7}));
}

// A tiny stream may describe a large picture that it mostly skips: legal, and decoded without
// reading past the stream.
TEST(RleBoundsTest, TinyStreamMayDescribeAMostlyEmptyPicture) {
    BmpFields fields;
    fields.Width = 2000;
    fields.Height = 2000;
    fields.Compression = 1;
    fields.ColoursUsed = 2;
    fields.Palette = {0x000000, 0xFFFFFF};
    fields.Pixels = {3, 1, 0, 1};
    const Image image = Decode(BuildBmp(fields));
    EXPECT_EQ(image.Values[static_cast<std::size_t>(1999) * 2000 + 2], 1u);
    EXPECT_EQ(image.Values[static_cast<std::size_t>(1999) * 2000 + 3], 0u);
    EXPECT_EQ(image.Values[0], 0u);
}

// Our run-length writer, read back by our reader, over rows with every kind of stretch: runs
// longer than a count byte holds, pairs, literals of odd and even lengths, one-pixel rows.
struct RleRows {
    std::string Name;
    bool FourBits;
    std::int32_t Width;
    std::int32_t Height;
    std::uint32_t (*Value)(std::int32_t x, std::int32_t y, std::mt19937& random);
};

std::ostream& operator<<(std::ostream& out, const RleRows& c) {
    return out << c.Name;
}

const RleRows kRows[] = {
    {"OneColour", false, 600, 3, [](auto, auto, auto&) { return 7u; }},
    {"EveryPixelDifferent", false, 301, 3,
     [](std::int32_t x, std::int32_t y, auto&) { return static_cast<std::uint32_t>(x + y) % 256; }},
    {"PairsAndSingles", false, 37, 5,
     [](std::int32_t x, auto, auto&) { return static_cast<std::uint32_t>(x / 2 % 3); }},
    {"NoisyWithRuns", false, 517, 7,
     [](std::int32_t x, auto, std::mt19937& random) {
         return x % 50 < 20 ? 9u : static_cast<std::uint32_t>(random() % 4);
     }},
    {"OnePixelRows", false, 1, 9,
     [](auto, std::int32_t y, auto&) { return static_cast<std::uint32_t>(y % 3); }},
    {"Rle4OneColour", true, 600, 3, [](auto, auto, auto&) { return 11u; }},
    {"Rle4EveryPixelDifferent", true, 255, 3,
     [](std::int32_t x, std::int32_t y, auto&) { return static_cast<std::uint32_t>(x + y) % 16; }},
    {"Rle4OddLiterals", true, 7, 6,
     [](std::int32_t x, std::int32_t y, auto&) {
         return static_cast<std::uint32_t>(x * (y + 1)) % 16;
     }},
    {"Rle4NoisyWithRuns", true, 333, 5,
     [](std::int32_t x, auto, std::mt19937& random) {
         return x % 40 < 9 ? 3u : static_cast<std::uint32_t>(random() % 16);
     }},
    {"Rle4OnePixelRows", true, 1, 4,
     [](auto, std::int32_t y, auto&) { return static_cast<std::uint32_t>(y); }},
};

// A run-length file of the case's size whose stream ends at once, followed by trailing bytes.
Bytes EmptyOriginal(const RleRows& c) {
    BmpFields fields;
    fields.Width = c.Width;
    fields.Height = c.Height;
    fields.BitCount = c.FourBits ? 4 : 8;
    fields.Compression = c.FourBits ? 2 : 1;
    fields.ColoursUsed = c.FourBits ? 16 : 256;
    for (std::uint32_t i = 0; i < fields.ColoursUsed; ++i) {
        fields.Palette.push_back(i * 0x010203);
    }
    fields.Pixels = {0, 1};
    Bytes file = BuildBmp(fields);
    for (std::uint8_t tail : {'t', 'a', 'i', 'l'}) {
        file.push_back(tail);
    }
    return file;
}

class RleWriteTest : public ::testing::TestWithParam<RleRows> {};

TEST_P(RleWriteTest, ReadsBackKeepingHeadersAndTrailingBytes) {
    const RleRows& c = GetParam();
    const Bytes original = EmptyOriginal(c);
    Image image = Decode(original);
    std::mt19937 random(7);
    for (std::int32_t y = 0; y < c.Height; ++y) {
        for (std::int32_t x = 0; x < c.Width; ++x) {
            image.At(x, y) = c.Value(x, y, random);
        }
    }
    const Bytes written = EncodeLike(image, original);

    EXPECT_EQ(Decode(written).Values, image.Values);
    const std::size_t pixels = written[10] | written[11] << 8;
    ASSERT_GE(written.size(), pixels + 6);
    // Only the declared file size (bytes 2 to 5) and the stream's size (34 to 37) change.
    for (std::size_t i = 0; i < pixels; ++i) {
        if ((i < 2 || i > 5) && (i < 34 || i > 37)) {
            EXPECT_EQ(written[i], original[i]) << "header byte " << i;
        }
    }
    // The original declared its size without the trailing bytes, and still does.
    EXPECT_EQ(written[2] | written[3] << 8 | written[4] << 16 | written[5] << 24,
              static_cast<int>(written.size() - 4));
    EXPECT_EQ(written[34] | written[35] << 8 | written[36] << 16 | written[37] << 24,
              static_cast<int>(written.size() - pixels - 4));
    EXPECT_EQ(std::string(written.end() - 6, written.end()), std::string("\0\1tail", 6));
}

INSTANTIATE_TEST_SUITE_P(Rows, RleWriteTest, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return info.param.Name; });

// Runs of three or more are runs: a picture of one colour takes two bytes for each 255 pixels.
TEST(RleWriteSizeTest, LongRunsTakeTwoBytesFor255Pixels) {
    const RleRows oneColour = kRows[0];
    const Bytes original = EmptyOriginal(oneColour);
    Image image = Decode(original);
    std::fill(image.Values.begin(), image.Values.end(), 7u);
    const std::size_t stream = EncodeLike(image, original).size() - original.size() + 2;
    EXPECT_EQ(stream, 3 * (3 * 2 + 2) + 2);  // 255 + 255 + 90 a row, end of line; end of bitmap
}

}  // namespace
}  // namespace bmp::testing
