// Load -> save -> load keeps depth, palette, masks and every stored value, for every corpus file
// the reader accepts and for a made-up picture of every depth and layout.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

#include "formats/bmp/BmpErrors.h"
#include "formats/bmp/BmpImage.h"
#include "support/LittleEndian.h"
#include "tests/bmp/BmpTestFiles.h"
#include "tests/bmp/ImageAssertions.h"
#include "tests/support/FileBytes.h"

namespace bmp::testing {
namespace {

using little_endian::U32;

// The header a picture is written with: version 5 for a colour space with an intent or a profile,
// version 4 for another colour space or an alpha mask, else the 40-byte one.
std::uint32_t HeaderSizeFor(const Image& image) {
    // This test comes first because a colour space alone would also satisfy the one below. An sRGB
    // picture with a non-zero intent gives 124; with intent 0 it falls through to 108.
    if (image.Colour && (image.Colour->Intent != 0 || image.Colour->Type == kEmbeddedProfile ||
                         image.Colour->Type == kLinkedProfile)) {
        return 124;
    }
    // The conditional binds more loosely than ||, so either a colour space or an alpha mask gives
    // 108.
    return image.Colour || image.Masks.Alpha != 0 ? 108 : 40;
}

// What the writer promises about the file itself: bottom-up, uncompressed, and the shortest
// header that holds the picture's masks and colour space.
void ExpectPlainLayout(const std::vector<std::uint8_t>& file, const Image& image) {
    // 54 bytes are the 14-byte file header and the shortest info header written, 40 bytes, which
    // covers every offset read below. ASSERT_GE returns on failure, so this helper has to return
    // void.
    ASSERT_GE(file.size(), 54u);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(U32(file, 2), file.size());
    EXPECT_EQ(U32(file, 14), HeaderSizeFor(image));
    // The height is stored signed, and a positive one means bottom-up rows. Comparing it with the
    // picture's positive Height therefore checks the row order too.
    EXPECT_EQ(static_cast<std::int32_t>(U32(file, 22)), image.Height);
    // 0 is plain uncompressed data; 3 is uncompressed as well, with channel masks given.
    const std::uint32_t compression = U32(file, 30);
    EXPECT_TRUE(compression == 0 || compression == 3) << compression;
}

// The picture as its file gives it back: an alpha mask's header says sRGB when the picture had
// no colour space.
Image AsWritten(Image image) {
    // Works on its own copy, so the caller's picture stays as it was encoded. A colour space
    // already present is left alone, even beside an alpha mask.
    if (!image.Colour && image.Masks.Alpha != 0) {
        image.Colour = ColourSpace{};
        image.Colour->Type = kSrgb;
    }
    return image;
}

class CorpusRoundTripTest : public ::testing::TestWithParam<std::string> {};

// The layout is checked against the picture as loaded, while the decoded result is compared with
// AsWritten, since saving may add a colour space.
TEST_P(CorpusRoundTripTest, KeepsEverythingTheFileStored) {
    const Image first = DecodeFile(DataDir() / GetParam());
    const std::vector<std::uint8_t> written = Encode(first);
    ExpectPlainLayout(written, first);
    ExpectSameStoredPicture(Decode(written), AsWritten(first));
}

// Compares the pixel bits of the original file with those of the written one, row by row (the
// original may be top-down), ignoring only row padding.
TEST_P(CorpusRoundTripTest, PixelBytesMatchAnUncompressedOriginal) {
    const std::vector<std::uint8_t> original = ReadBytes(DataDir() / GetParam());
    const Image image = Decode(original);
    if (image.LoadedCompression == Compression::Rle8 ||
        image.LoadedCompression == Compression::Rle4) {
        GTEST_SKIP() << "compressed originals have no rows to compare";
    }
    const std::vector<std::uint8_t> written = Encode(image);
    const std::uint32_t headerSize = U32(original, 14);
    // A 12-byte header has 16-bit sizes, and its offset 22 holds the plane count and depth, not a
    // height. Only the longer headers can mark top-down rows with a negative height.
    const bool topDown = headerSize >= 16 && static_cast<std::int32_t>(U32(original, 22)) < 0;
    const std::size_t bitsPerRow = static_cast<std::size_t>(image.Width) * image.BitsPerPixel;
    // Rows are padded to four bytes. For 13 pixels of one bit, (13 + 31) / 32 * 4 gives 4 bytes,
    // of which one is completely used.
    const std::size_t rowBytes = (bitsPerRow + 31) / 32 * 4;
    const std::size_t fullBytes = bitsPerRow / 8;
    // Keeps the used high bits of a partly filled last byte: with 13 bits, 0xFF00 >> 5 is 0x07F8,
    // cut to 0xF8, the top five bits. When no bits are left over the mask is 0 and goes unused.
    const std::uint8_t lastMask = static_cast<std::uint8_t>(0xFF00 >> (bitsPerRow % 8));
    for (std::int32_t r = 0; r < image.Height; ++r) {
        // r counts rows from the bottom, as the written file stores them. In a top-down original
        // of five rows, the bottom row r = 0 is stored as row 4.
        const std::size_t fromRow = static_cast<std::size_t>(topDown ? image.Height - 1 - r : r);
        // Each file's own pixel offset is used, because headers and palettes may differ in length
        // between the two.
        const std::uint8_t* from = original.data() + U32(original, 10) + fromRow * rowBytes;
        const std::uint8_t* to = written.data() + U32(written, 10) + r * rowBytes;
        ASSERT_TRUE(std::equal(from, from + fullBytes, to)) << "row " << r;
        if (bitsPerRow % 8 != 0) {
            ASSERT_EQ(from[fullBytes] & lastMask, to[fullBytes] & lastMask) << "row " << r;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusRoundTripTest, ::testing::ValuesIn(DecodableCorpusFiles()),
                         [](const auto& info) { return CaseName(info.param); });

// PaletteSize is how many random entries MakeImage adds, not a limit set by the depth. Colour
// comes last with a default, so rows without a colour space can leave it out.
struct LayoutCase {
    std::string Name;
    std::uint16_t Bits;
    std::size_t PaletteSize;
    ChannelMasks Masks;
    std::int32_t Width;
    std::optional<ColourSpace> Colour = {};
};

// Sets an intent even when the profile is empty, which lets a plain sRGB case carry one.
ColourSpace Profiled(std::uint32_t type, std::vector<std::uint8_t> profile) {
    ColourSpace colour;
    colour.Type = type;
    colour.Intent = kIntentGraphics;
    colour.Profile = std::move(profile);
    return colour;
}

// All nine endpoint numbers differ, and so do the three gammas, so a swapped channel or coordinate
// would change the picture read back.
ColourSpace Calibrated() {
    ColourSpace colour;
    colour.Red = {0x1A7A0000, 0x0D9A0000, 0x01280000};
    colour.Green = {0x16E40000, 0x2DC60000, 0x07A80000};
    colour.Blue = {0x0B8B0000, 0x049E0000, 0x3CD40000};
    colour.GammaRed = 0x23333;
    colour.GammaGreen = 0x1CCCC;
    colour.GammaBlue = 0x10000;
    return colour;
}

std::ostream& operator<<(std::ostream& out, const LayoutCase& c) {
    return out << c.Name;
}

// Many widths leave rows that need padding: 13 one-bit pixels end inside a byte, and 7 pixels of
// 24 bits take 21 bytes, padded to 24. Some palettes are shorter than the depth allows, and one
// has more than 65,536 entries.
const LayoutCase kLayouts[] = {
    {"OneBit", 1, 2, {}, 13},
    {"FourBitsShortPalette", 4, 11, {}, 9},
    {"EightBits", 8, 256, {}, 5},
    {"EightBitsShortPalette", 8, 3, {}, 6},
    {"Sixteen555", 16, 0, {0x7C00, 0x03E0, 0x001F, 0}, 3},
    {"Sixteen565", 16, 0, {0xF800, 0x07E0, 0x001F, 0}, 3},
    {"Sixteen4444Alpha", 16, 0, {0x0F00, 0x00F0, 0x000F, 0xF000}, 5},
    {"SixteenWithPalette", 16, 16, {0x7C00, 0x03E0, 0x001F, 0}, 4},
    {"TwentyFour", 24, 0, {}, 7},
    {"TwentyFourWithPalette", 24, 20, {}, 2},
    {"TwentyFourWithLongPalette", 24, 70000, {}, 2},
    {"ThirtyTwo", 32, 0, {0xFF0000, 0x00FF00, 0x0000FF, 0}, 3},
    {"ThirtyTwoBgrMasks", 32, 0, {0x0000FF00, 0x00FF0000, 0xFF000000, 0}, 3},
    {"ThirtyTwoTenBitAlpha", 32, 0, {0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000}, 4},
    {"ThirtyTwoAlpha", 32, 0, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}, 1},
    {"EightBitsEmbeddedProfile", 8, 7, {}, 6, Profiled(kEmbeddedProfile, {1, 2, 3, 0, 5, 6, 7})},
    {"FourBitsLinkedProfile", 4, 16, {}, 3, Profiled(kLinkedProfile, {'a', '.', 'i', 'c', 'c'})},
    {"TwentyFourSrgbWithIntent", 24, 0, {}, 5, Profiled(kSrgb, {})},
    {"SixteenCalibrated", 16, 0, {0x7C00, 0x03E0, 0x001F, 0}, 3, Calibrated()},
    {"ThirtyTwoAlphaProfile",
     32,
     0,
     {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},
     2,
     Profiled(kEmbeddedProfile, std::vector<std::uint8_t>(300, 0xA5))},
};

Image MakeImage(const LayoutCase& c) {
    // The seed depends only on depth and width, so a case gets the same picture on every run and
    // in both tests that use it.
    std::mt19937 random(c.Bits * 1000u + static_cast<unsigned>(c.Width));
    Image image;
    image.Width = c.Width;
    image.Height = 5;
    image.BitsPerPixel = c.Bits;
    image.Masks = c.Masks;
    image.Colour = c.Colour;
    image.XPelsPerMeter = 3780;
    image.YPelsPerMeter = 1890;
    for (std::size_t i = 0; i < c.PaletteSize; ++i) {
        // The top byte is kept zero because a palette entry in the file has three colour bytes and
        // a reserved one.
        image.Palette.push_back(random() & 0xFFFFFF);
    }
    // The limit is exclusive. Indexed pixels must stay inside the palette, so 11 entries give
    // values 0 to 10; deeper pixels may use all their bits, even beside a palette. For 32 bits the
    // limit 2^32 does not fit the type, so 0 stands for no limit.
    const std::uint32_t valueLimit = c.Bits <= 8    ? static_cast<std::uint32_t>(c.PaletteSize)
                                     : c.Bits == 16 ? 0x10000u
                                     : c.Bits == 24 ? 0x1000000u
                                                    : 0u;
    image.Values.resize(static_cast<std::size_t>(image.Width) * image.Height);
    for (std::uint32_t& value : image.Values) {
        // The zero case is split off because a remainder by zero is undefined.
        value = valueLimit == 0 ? static_cast<std::uint32_t>(random())
                                : static_cast<std::uint32_t>(random() % valueLimit);
    }
    return image;
}

class LayoutRoundTripTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutRoundTripTest, KeepsEverything) {
    const Image image = MakeImage(GetParam());
    const std::vector<std::uint8_t> written = Encode(image);
    ExpectPlainLayout(written, image);
    ExpectSameStoredPicture(Decode(written), AsWritten(image));
}

// Catches anything that drifts on each save. An alpha picture without a colour space comes back as
// sRGB, and saving it again must still give the same bytes.
TEST_P(LayoutRoundTripTest, SecondSaveGivesTheSameBytes) {
    const std::vector<std::uint8_t> written = Encode(MakeImage(GetParam()));
    EXPECT_EQ(Encode(Decode(written)), written);
}

INSTANTIATE_TEST_SUITE_P(Layouts, LayoutRoundTripTest, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return info.param.Name; });

TEST(RleRoundTripTest, CompressedFileIsWrittenUncompressedAtItsOwnDepth) {
    const Image rle = DecodeFile(DataDir() / "good/pal4rle.bmp");
    const std::vector<std::uint8_t> written = Encode(rle);
    EXPECT_EQ(U32(written, 30), 0u);
    const Image again = Decode(written);
    // Removing the compression must not widen the pixels: they stay 4-bit indices with the same
    // values.
    EXPECT_EQ(again.BitsPerPixel, 4);
    EXPECT_EQ(again.LoadedCompression, Compression::None);
    EXPECT_EQ(again.Values, rle.Values);
}

struct EncodeFault {
    std::string Name;
    std::function<void(Image&)> Damage;
};

std::ostream& operator<<(std::ostream& out, const EncodeFault& c) {
    return out << c.Name;
}

// Every change applies to the valid picture built in the test: 3 x 5 pixels, one bit, two colours.
// Hence value 2 or a third palette entry is already one too many. A negative height is refused
// too, although a file may store one.
const EncodeFault kEncodeFaults[] = {
    {"ValueBeyondThePalette", [](Image& i) { i.Values[3] = 2; }},
    {"TooFewValues", [](Image& i) { i.Values.pop_back(); }},
    {"ZeroWidth", [](Image& i) { i.Width = 0; }},
    {"NegativeHeight", [](Image& i) { i.Height = -5; }},
    {"UnknownDepth", [](Image& i) { i.BitsPerPixel = 12; }},
    {"TwoBitsPerPixel", [](Image& i) { i.BitsPerPixel = 2; }},
    {"EmptyPalette", [](Image& i) { i.Palette.clear(); }},
    {"PaletteTooLongForTheDepth", [](Image& i) { i.Palette.assign(3, 0); }},
    {"SixteenBitValueTooWide",
     [](Image& i) {
         // The palette goes and valid masks are set, so that the value 0x10000, one more than 16
         // bits hold, is the only fault.
         i.BitsPerPixel = 16;
         i.Palette.clear();
         i.Masks = {0x7C00, 0x03E0, 0x001F, 0};
         i.Values[0] = 0x10000;
     }},
    {"TwentyFourBitValueTooWide",
     [](Image& i) {
         i.BitsPerPixel = 24;
         i.Values[0] = 0x1000000;
     }},
    {"OverlappingMasks",
     [](Image& i) {
         i.BitsPerPixel = 32;
         // Red and green both claim bit 16, as 0x01FF00 reaches one bit into 0xFF0000.
         i.Masks = {0xFF0000, 0x01FF00, 0xFF, 0};
     }},
};

class EncodeFaultTest : public ::testing::TestWithParam<EncodeFault> {};

TEST_P(EncodeFaultTest, IsRefused) {
    Image image;
    image.Width = 3;
    image.Height = 5;
    image.BitsPerPixel = 1;
    image.Palette = {0x000000, 0xFFFFFF};
    image.Values.assign(15, 1);
    // The undamaged picture has to be writable, otherwise the refusal below could come from
    // something other than the case's own change.
    ASSERT_NO_THROW(Encode(image));
    GetParam().Damage(image);
    EXPECT_THROW(Encode(image), EUnwritable);
}

INSTANTIATE_TEST_SUITE_P(Images, EncodeFaultTest, ::testing::ValuesIn(kEncodeFaults),
                         [](const auto& info) { return info.param.Name; });

}  // namespace
}  // namespace bmp::testing
