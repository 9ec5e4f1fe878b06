// Handcrafted files, each with one fault: a short file is always ETruncated, a lying header is
// refused before anything is allocated.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "formats/bmp/BmpErrors.h"
#include "formats/bmp/BmpImage.h"
#include "tests/bmp/BmpBuilder.h"
#include "tests/bmp/BmpTestFiles.h"

namespace bmp::testing {
namespace {

// A valid 4 x 2 picture, 8 bits with a 4-colour palette, rows without padding.
BmpFields Small8Bit() {
    BmpFields fields;
    fields.ColoursUsed = 4;
    fields.Palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    fields.Pixels = {0, 1, 2, 3, 3, 2, 1, 0};
    return fields;
}

BmpFields Small16BitMasks(std::uint32_t headerSize) {
    BmpFields fields;
    fields.HeaderSize = headerSize;
    fields.BitCount = 16;
    fields.Compression = 3;
    fields.Masks = {0xF800, 0x07E0, 0x001F};
    if (headerSize >= 56) {
        fields.Masks.push_back(0);
    }
    fields.Pixels.assign(16, 0xAB);
    return fields;
}

struct TruncationCase {
    std::string Name;
    BmpFields Fields;
};

std::ostream& operator<<(std::ostream& out, const TruncationCase& c) {
    return out << c.Name;
}

BmpFields WithHeader(BmpFields fields, std::uint32_t headerSize) {
    fields.HeaderSize = headerSize;
    if (headerSize < 40) {
        fields.ColoursUsed = 0;
    }
    return fields;
}

std::vector<TruncationCase> TruncationCases() {
    return {
        {"Os2V1", WithHeader(Small8Bit(), 12)},
        {"Os2V2Short", WithHeader(Small8Bit(), 16)},
        {"Info", Small8Bit()},
        {"Os2V2Long", WithHeader(Small8Bit(), 64)},
        {"V4", WithHeader(Small8Bit(), 108)},
        {"V5", WithHeader(Small8Bit(), 124)},
        {"InfoWithMasksAfter", Small16BitMasks(40)},
        {"InfoRgbMasks", Small16BitMasks(52)},
        {"InfoRgbaMasks", Small16BitMasks(56)},
    };
}

class TruncationTest : public ::testing::TestWithParam<TruncationCase> {};

TEST_P(TruncationTest, WholeFileDecodes) {
    EXPECT_NO_THROW(Decode(BuildBmp(GetParam().Fields)));
}

// Cuts the file after every byte: inside the file header, the header size, the header, the
// masks, the palette and the pixels. Each prefix must be refused as cut short.
TEST_P(TruncationTest, EveryShorterPrefixIsTruncated) {
    const std::vector<std::uint8_t> whole = BuildBmp(GetParam().Fields);
    for (std::size_t length = 0; length < whole.size(); ++length) {
        const std::vector<std::uint8_t> prefix(whole.begin(), whole.begin() + length);
        EXPECT_THROW(Decode(prefix), ETruncated) << "cut after " << length << " bytes";
    }
}

INSTANTIATE_TEST_SUITE_P(HeaderKinds, TruncationTest, ::testing::ValuesIn(TruncationCases()),
                         [](const auto& info) { return info.param.Name; });

enum class Refusal { Truncated, Malformed, Unsupported };

struct FaultCase {
    std::string Name;
    std::function<void(BmpFields&)> Damage;
    Refusal Expected;
};

std::ostream& operator<<(std::ostream& out, const FaultCase& c) {
    return out << c.Name;
}

const FaultCase kFaults[] = {
    {"HugeWidthAndHeight", [](BmpFields& s) { s.Width = s.Height = 0x7FFFFFFF; },
     Refusal::Unsupported},
    {"ProductOverflows32Bits", [](BmpFields& s) { s.Width = s.Height = 65536; },
     Refusal::Unsupported},
    {"MostNegativeHeight", [](BmpFields& s) { s.Height = INT32_MIN; }, Refusal::Unsupported},
    {"RowBytesOverflow32Bits",
     [](BmpFields& s) {
         s.Width = 1 << 28;
         s.Height = 1;
         s.BitCount = 32;
         s.Palette.clear();
         s.ColoursUsed = 0;
     },
     Refusal::Truncated},
    {"PixelsBeyondTheFile", [](BmpFields& s) { s.Height = 1000; }, Refusal::Truncated},
    {"ZeroWidth", [](BmpFields& s) { s.Width = 0; }, Refusal::Malformed},
    {"NegativeWidth", [](BmpFields& s) { s.Width = -4; }, Refusal::Malformed},
    {"ZeroHeight", [](BmpFields& s) { s.Height = 0; }, Refusal::Malformed},
    {"AllColoursUsed", [](BmpFields& s) { s.ColoursUsed = 0xFFFFFFFF; }, Refusal::Truncated},
    {"PaletteBytesOverflow32Bits", [](BmpFields& s) { s.ColoursUsed = 0x40000001; },
     Refusal::Truncated},
    {"PixelOffsetPastTheEnd", [](BmpFields& s) { s.PixelOffset = 0xFFFFFFFF; }, Refusal::Truncated},
    {"PixelOffsetInsideTheHeaders", [](BmpFields& s) { s.PixelOffset = 20; }, Refusal::Malformed},
    {"NoRoomForAnImplicitPalette",
     [](BmpFields& s) {
         s.ColoursUsed = 0;
         s.PixelOffset = 54;
     },
     Refusal::Malformed},
    {"ZeroPlanes", [](BmpFields& s) { s.Planes = 0; }, Refusal::Malformed},
    {"TwoPlanes", [](BmpFields& s) { s.Planes = 2; }, Refusal::Malformed},
    {"ThreeBitsPerPixel", [](BmpFields& s) { s.BitCount = 3; }, Refusal::Malformed},
    {"TwoBitsPerPixel", [](BmpFields& s) { s.BitCount = 2; }, Refusal::Unsupported},
    {"SixtyFourBitsPerPixel", [](BmpFields& s) { s.BitCount = 64; }, Refusal::Unsupported},
    {"ZeroBitsWithoutJpegOrPng", [](BmpFields& s) { s.BitCount = 0; }, Refusal::Malformed},
    {"Rle8AtFourBits", [](BmpFields& s) { s.BitCount = 4, s.Compression = 1; }, Refusal::Malformed},
    {"Rle4AtEightBits", [](BmpFields& s) { s.Compression = 2; }, Refusal::Malformed},
    {"BitfieldsAtEightBits", [](BmpFields& s) { s.Compression = 3; }, Refusal::Malformed},
    {"Jpeg", [](BmpFields& s) { s.Compression = 4; }, Refusal::Unsupported},
    {"Png", [](BmpFields& s) { s.Compression = 5; }, Refusal::Unsupported},
    {"UnknownCompression", [](BmpFields& s) { s.Compression = 99; }, Refusal::Malformed},
    {"HeaderSize20", [](BmpFields& s) { s.HeaderSize = 20; }, Refusal::Malformed},
    {"HeaderSize0", [](BmpFields& s) { s.HeaderSize = 0; }, Refusal::Malformed},
    {"HeaderSizeHuge", [](BmpFields& s) { s.HeaderSize = 0xFFFFFFFF; }, Refusal::Malformed},
    {"PaletteIndexBeyondThePalette", [](BmpFields& s) { s.Pixels[5] = 4; }, Refusal::Malformed},
    {"OverlappingMasks",
     [](BmpFields& s) {
         s = Small16BitMasks(40);
         s.Masks = {0xF800, 0x0FE0, 0x001F};
     },
     Refusal::Malformed},
    {"MaskWithAGap",
     [](BmpFields& s) {
         s = Small16BitMasks(40);
         s.Masks = {0xF800, 0x07E0, 0x0015};
     },
     Refusal::Malformed},
    {"MaskBeyondSixteenBits",
     [](BmpFields& s) {
         s = Small16BitMasks(40);
         s.Masks = {0x1F800, 0x07E0, 0x001F};
     },
     Refusal::Malformed},
    {"EmptyRedMask",
     [](BmpFields& s) {
         s = Small16BitMasks(40);
         s.Masks = {0, 0x07E0, 0x001F};
     },
     Refusal::Malformed},
    {"AlphaMaskOverlappingBlue",
     [](BmpFields& s) {
         s = Small16BitMasks(56);
         s.Masks = {0xF800, 0x07E0, 0x001F, 0x0001};
     },
     Refusal::Malformed},
    {"TopDownRle", [](BmpFields& s) { s.Compression = 1, s.Height = -2; }, Refusal::Malformed},
};

class FaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FaultTest, IsRefusedWithTheRightError) {
    BmpFields fields = Small8Bit();
    GetParam().Damage(fields);
    const std::vector<std::uint8_t> file = BuildBmp(fields);
    switch (GetParam().Expected) {
        case Refusal::Truncated:
            EXPECT_THROW(Decode(file), ETruncated);
            break;
        case Refusal::Malformed:
            EXPECT_THROW(Decode(file), EMalformed);
            break;
        case Refusal::Unsupported:
            EXPECT_THROW(Decode(file), EUnsupported);
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(Headers, FaultTest, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return info.param.Name; });

TEST(SignatureTest, RefusesFilesThatAreNotBitmaps) {
    std::vector<std::uint8_t> file = BuildBmp(Small8Bit());
    file[0] = 'G', file[1] = 'I';
    EXPECT_THROW(Decode(file), EMalformed);
    file[0] = 'B', file[1] = 'A';
    EXPECT_THROW(Decode(file), EUnsupported);
}

// A short file is reported by where it ends, so the user can tell a cut download from a damaged
// header.
struct CutCase {
    const char* Name;
    BmpFields Fields;
    std::size_t Length;
    const char* Region;
};

const CutCase kCuts[] = {
    {"InFileHeader", Small8Bit(), 10, "14-byte file header"},
    {"InHeaderSizeField", Small8Bit(), 16, "bitmap header size field"},
    {"InInfoHeader", Small8Bit(), 30, "40-byte bitmap header"},
    {"InCoreHeader", WithHeader(Small8Bit(), 12), 20, "12-byte bitmap header"},
    {"InMasksAfterHeader", Small16BitMasks(40), 14 + 40 + 6, "channel masks"},
};

class CutTest : public ::testing::TestWithParam<CutCase> {};

TEST_P(CutTest, NamesTheRegionTheFileEndsIn) {
    std::vector<std::uint8_t> file = BuildBmp(GetParam().Fields);
    ASSERT_LT(GetParam().Length, file.size());
    file.resize(GetParam().Length);
    try {
        Decode(file);
        FAIL() << "a file cut after " << GetParam().Length << " bytes was decoded";
    } catch (const ETruncated& error) {
        EXPECT_EQ(std::string(error.what()),
                  std::string("The BMP file is cut short: it ends inside the ") +
                      GetParam().Region + ".");
    }
}

INSTANTIATE_TEST_SUITE_P(Regions, CutTest, ::testing::ValuesIn(kCuts),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(ErrorMessageTest, NamesWhatIsWrong) {
    BmpFields fields = Small8Bit();
    fields.BitCount = 30000;
    try {
        Decode(BuildBmp(fields));
        FAIL() << "a depth of 30000 bits was accepted";
    } catch (const EMalformed& error) {
        EXPECT_NE(std::string(error.what()).find("30000 bits per pixel"), std::string::npos)
            << error.what();
    }
}

}  // namespace
}  // namespace bmp::testing
