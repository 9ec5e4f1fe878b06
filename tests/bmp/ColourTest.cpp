// Stored values to colours and back: narrow channels reach the full range, and writing back a
// colour just read never changes the colour, nor the stored value where that colour has one.
#include <gtest/gtest.h>

#include <bit>
#include <string>

#include "formats/bmp/BmpErrors.h"
#include "formats/bmp/BmpImage.h"
#include "formats/bmp/ChannelShape.h"
#include "formats/bmp/ColourTranslator.h"
#include "tests/bmp/BmpTestFiles.h"

namespace bmp::testing {
namespace {

using detail::ChannelShape;

// Level is the channel's own value, before it is shifted to its place under Mask; Expected is the
// 8-bit level it should widen to.
struct WidenCase {
    std::string Name;
    std::uint32_t Mask;
    std::uint32_t Level;
    std::uint32_t Expected;
};

// GoogleTest prints a parameter with this operator, so messages show the case name.
std::ostream& operator<<(std::ostream& out, const WidenCase& c) {
    return out << c.Name;
}

// Expected is level x 255 / largest level, rounded to nearest: 16 of 31 gives 131.6, so 132; 3 of
// 7 gives 109.3, so 109; 512 of 1023 gives 127.6, so 128.
const WidenCase kWiden[] = {
    {"FiveBitTopIsFull", 0x7C00, 31, 255},
    {"FiveBitZero", 0x7C00, 0, 0},
    {"FiveBitMiddleRounds", 0x001F, 16, 132},
    {"SixBitTopIsFull", 0x07E0, 63, 255},
    {"OneBitOn", 0x8000, 1, 255},
    {"ThreeBit", 0x0038, 3, 109},
    {"EightBitUnchanged", 0xFF00, 200, 200},
    {"TenBitTopIsFull", 0x3FF00000, 1023, 255},
    {"TenBitHalf", 0x3FF, 512, 128},
    {"ThirtyTwoBitTopIsFull", 0xFFFFFFFF, 0xFFFFFFFF, 255},
};

class WidenTest : public ::testing::TestWithParam<WidenCase> {};

TEST_P(WidenTest, GivesTheNearestEightBitLevel) {
    const WidenCase& c = GetParam();
    const ChannelShape shape = ChannelShape::Of(c.Mask);
    // Shifted in 64 bits and then cut to the 32 bits of a pixel.
    const std::uint32_t pixel = static_cast<std::uint32_t>(std::uint64_t{c.Level} << shape.Shift);
    EXPECT_EQ(shape.Widen(pixel), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Channels, WidenTest, ::testing::ValuesIn(kWiden),
                         [](const auto& info) { return info.param.Name; });

// Every level of every width up to 8 bits comes back unchanged; wider channels keep the colour.
TEST(ChannelShapeTest, NarrowingUndoesWidening) {
    for (int bits = 1; bits <= 16; ++bits) {
        for (int shift : {0, 3}) {
            // Five bits at shift 3, for instance, make the mask 0x1F << 3 = 0xF8.
            const ChannelShape shape = ChannelShape::Of(((1u << bits) - 1) << shift);
            for (std::uint32_t level = 0; level <= shape.Largest(); ++level) {
                const std::uint32_t pixel = level << shift;
                const std::uint32_t colour = shape.Widen(pixel);
                const std::uint32_t back = shape.Narrow(colour);
                // Up to 8 bits no two levels share a colour, so the very same pixel must return.
                // Ten bits have 1024 levels for 256 colours, so several levels share one and only
                // the colour can be asked for.
                if (bits <= 8) {
                    ASSERT_EQ(back, pixel) << bits << " bits, level " << level;
                } else {
                    ASSERT_EQ(shape.Widen(back), colour) << bits << " bits, level " << level;
                }
            }
        }
    }
}

TEST(ChannelShapeTest, WidestChannelsKeepTheColour) {
    // Up to 2^32 levels are too many to walk through, so this test starts from the 256 colours and
    // narrows first.
    for (int bits : {20, 24, 31, 32}) {
        // Formed in 64 bits because shifting a 32-bit 1 by 32 is undefined; for 32 bits this gives
        // 0xFFFFFFFF.
        const ChannelShape shape =
            ChannelShape::Of(static_cast<std::uint32_t>((std::uint64_t{1} << bits) - 1));
        for (std::uint32_t colour = 0; colour <= 255; ++colour) {
            ASSERT_EQ(shape.Widen(shape.Narrow(colour)), colour) << bits << " bits";
        }
    }
}

// Whether a stored value is the only one that shows its colour.
bool HasOneStoredValue(const Image& image, std::uint32_t value) {
    if (image.BitsPerPixel <= 8) {
        // Palette[value] needs a value inside the palette. The caller has already passed it to
        // RgbOfValue, which throws for one outside.
        return std::count(image.Palette.begin(), image.Palette.end(), image.Palette[value]) == 1;
    }
    if (image.BitsPerPixel == 24) {
        return true;
    }
    // A channel of more than 8 bits has more levels than there are colours, so some must share
    // one. Alpha and unused bits need no look: ValueOfRgb keeps them from the value being
    // replaced.
    for (std::uint32_t mask : {image.Masks.Red, image.Masks.Green, image.Masks.Blue}) {
        if (std::popcount(mask) > 8) {
            return false;
        }
    }
    return true;
}

class ColourLawTest : public ::testing::TestWithParam<std::string> {};

// Runs each stored value through both routes, the free functions and the ColourTranslator, and
// requires them to agree. ValueFor takes a TColor, with red in the low byte, hence the swap; the
// other calls use 0x00RRGGBB.
TEST_P(ColourLawTest, WritingBackAColourJustReadChangesNothing) {
    const Image image = DecodeFile(DataDir() / GetParam());
    const ColourTranslator translator(image);
    for (std::uint32_t value : image.Values) {
        const std::uint32_t colour = RgbOfValue(image, value);
        ASSERT_EQ(translator.RgbOf(value), colour);
        // The old value goes in as well, since it supplies the bits that lie outside the colour
        // channels.
        const std::uint32_t back = ValueOfRgb(image, colour, value);
        ASSERT_EQ(translator.ValueFor(SwapRedAndBlue(colour), value), back);
        ASSERT_EQ(RgbOfValue(image, back), colour);
        if (HasOneStoredValue(image, value)) {
            ASSERT_EQ(back, value) << "colour " << std::hex << colour;
        }
    }
}

// The list is made while GoogleTest registers the tests, so the corpus is decoded once before the
// first of them runs.
INSTANTIATE_TEST_SUITE_P(Corpus, ColourLawTest, ::testing::ValuesIn(DecodableCorpusFiles()),
                         [](const auto& info) { return CaseName(info.param); });

// The palette's size is not checked here, which lets a test pass an empty or oversized one. The
// single pixel is only filler: the tests hand their values straight to the functions.
Image PaletteImage(std::vector<std::uint32_t> palette) {
    Image image;
    image.Width = 1;
    image.Height = 1;
    image.BitsPerPixel = 8;
    image.Palette = std::move(palette);
    image.Values = {0};
    return image;
}

Image MaskedImage(std::uint16_t bits, ChannelMasks masks) {
    Image image;
    image.Width = 1;
    image.Height = 1;
    image.BitsPerPixel = bits;
    image.Masks = masks;
    image.Values = {0};
    return image;
}

// Entries 1 and 3 hold the same colour. The lower index wins, even for a pixel that already held
// 3.
TEST(PaletteValueTest, TakesTheFirstEntryWithExactlyThatColour) {
    const Image image = PaletteImage({0x000000, 0x123456, 0xFFFFFF, 0x123456});
    EXPECT_EQ(ValueOfRgb(image, 0x123456, 0), 1u);
    EXPECT_EQ(ColourTranslator(image).ValueFor(SwapRedAndBlue(0x123456), 3), 1u);
}

TEST(PaletteValueTest, AColourWithNoEntryTakesTheNearest) {
    const Image image = PaletteImage({0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00});
    // The colour is 15 away from entry 2 in red and 10 in green and blue, far closer than to any
    // other entry.
    EXPECT_EQ(ValueOfRgb(image, 0xF00A0A, 0), 2u);
    const ColourTranslator translator(image);
    EXPECT_EQ(translator.ValueFor(SwapRedAndBlue(0xF00A0A), 0), 2u);
    // Each channel is 32 from black and 223 from white, so entry 0 wins although the pixel held 1.
    EXPECT_EQ(translator.ValueFor(SwapRedAndBlue(0x202020), 1), 0u);
    EXPECT_EQ(translator.ValueFor(SwapRedAndBlue(0x10F010), 0), 3u);
}

TEST(PaletteValueTest, AlphaByteOfTheColourIsIgnored) {
    const Image image = PaletteImage({0x000000, 0xABCDEF});
    // Below the top byte FF, the TColor holds blue EF, green CD and red AB, which is entry 1.
    EXPECT_EQ(ColourTranslator(image).ValueFor(0xFFEFCDAB, 0), 1u);
}

TEST(PaletteValueTest, EveryEntryOfAFullPaletteIsFound) {
    std::vector<std::uint32_t> palette;
    for (std::uint32_t i = 0; i < 256; ++i) {
        // Red equals i, so no two entries are alike and index i is the only right answer.
        palette.push_back(i << 16 | (255 - i) << 8 | ((i * 37) & 0xFF));
    }
    const Image image = PaletteImage(palette);
    const ColourTranslator translator(image);
    for (std::uint32_t i = 0; i < 256; ++i) {
        ASSERT_EQ(translator.ValueFor(SwapRedAndBlue(palette[i]), 0), i);
    }
}

TEST(PaletteValueTest, EntryOutsideThePaletteHasNoColour) {
    const Image image = PaletteImage({0x000000, 0xFFFFFF});
    // Two entries make 0 and 1 the valid values, though an 8-bit pixel can hold 2.
    EXPECT_THROW(RgbOfValue(image, 2), EMalformed);
    EXPECT_THROW(ColourTranslator(image).ColourOf(2), EMalformed);
}

TEST(PaletteValueTest, TranslatorRefusesAPaletteTheDepthCannotAddress) {
    // Eight bits address 256 entries, so 257 is one too many; an empty palette has no colour to
    // offer for any value.
    EXPECT_THROW(ColourTranslator(PaletteImage(std::vector<std::uint32_t>(257))), EMalformed);
    EXPECT_THROW(ColourTranslator(PaletteImage({})), EMalformed);
}

TEST(MaskedValueTest, KeepsTheBitsOutsideTheColourChannels) {
    const Image image = MaskedImage(32, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000});
    // Bit 31 belongs to the alpha mask and must stay set while the three colour channels are
    // replaced.
    EXPECT_EQ(ValueOfRgb(image, 0x123456, 0x80000000), 0x80123456u);
    EXPECT_EQ(ColourTranslator(image).ValueFor(SwapRedAndBlue(0x123456), 0x80000000), 0x80123456u);
    const Image rgb16 = MaskedImage(16, {0x7C00, 0x03E0, 0x001F, 0});
    EXPECT_EQ(ValueOfRgb(rgb16, 0xFFFFFF, 0xFFFF), 0xFFFFu);
    // The three masks cover the low 15 bits. Bit 15 belongs to no channel, so it alone is left
    // when the colour turns black.
    EXPECT_EQ(ValueOfRgb(rgb16, 0x000000, 0xFFFF), 0x8000u);
}

TEST(MaskedValueTest, FiveSixFiveWhiteAndPrimaries) {
    const Image image = MaskedImage(16, {0xF800, 0x07E0, 0x001F, 0});
    // The largest 5-bit level, 31, and the largest 6-bit level, 63, both widen to 255, so white
    // comes out without a tint.
    EXPECT_EQ(RgbOfValue(image, 0xFFFF), 0xFFFFFFu);
    EXPECT_EQ(RgbOfValue(image, 0xF800), 0xFF0000u);
    EXPECT_EQ(RgbOfValue(image, 0x07E0), 0x00FF00u);
    EXPECT_EQ(RgbOfValue(image, 0x001F), 0x0000FFu);
    EXPECT_EQ(ValueOfRgb(image, 0xFF0000, 0), 0xF800u);
}

TEST(MaskedValueTest, TwentyFourBitsStoreTheColourItself) {
    Image image = MaskedImage(24, {});
    EXPECT_EQ(RgbOfValue(image, 0x123456), 0x123456u);
    // Neither the colour's top byte nor the old value 7 leaves a trace, as the three channels fill
    // all 24 bits.
    EXPECT_EQ(ValueOfRgb(image, 0xFF123456, 7), 0x123456u);
}

}  // namespace
}  // namespace bmp::testing
