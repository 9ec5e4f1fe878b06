// GIF pictures converted to and from the other formats: the indices, palette, transparent entry
// and profile go across, and what has no place on the other side is told, in the words the user
// reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/PictureConversion.h"
#include "formats/PictureFile.h"
#include "formats/bmp/BmpFormat.h"
#include "formats/bmp/BmpImage.h"
#include "formats/gif/GifFormat.h"
#include "formats/gif/GifImage.h"
#include "formats/png/PngFormat.h"
#include "formats/png/PngImage.h"
#include "tests/support/FileBytes.h"
#include "tests/support/GifFixtures.h"

namespace formats {
namespace {

namespace fs = std::filesystem;

// Sends whole files through LoadPicture, ConvertTo and Encode and decodes the result again, so the
// pixels and tables checked are those of the written file, not of an object in memory. AsPng and
// AsGif share this path through Converted, while tests of the messages read the Losses of its
// result. The last test needs no source file: it builds exchange pictures by hand and asks the GIF
// format's LeftOutOf and FromExchange directly.
Conversion Converted(const std::string& path, const PictureFormat& target) {
    return ConvertTo(LoadPicture(path), target);
}

// Drops the Losses of the conversion, so a test that cares about the messages calls Converted
// itself.
png::Image AsPng(const std::string& path) {
    return png::Decode(Converted(path, PngFormat()).Picture->Encode());
}

gif::Image AsGif(const std::string& path) {
    return gif::Decode(Converted(path, GifFormat()).Picture->Encode());
}

// The name keeps its extension and may hold a subfolder, as in "chunks/imagemagick-palette.png";
// GifPath is given bare names here.
std::string PngPath(const std::string& name) {
    return (fs::path(TORVELLE_TEST_DATA "/png") / name).string();
}

TEST(GifToPng, KeepsTheIndicesTheWholeTableAndTheTransparentEntry) {
    const GifReference pillow = GifReferenceNamed("pillow-transparent-comment-17x11");
    const png::Image written = AsPng(GifPath(pillow.Name));
    EXPECT_EQ(written.Colour, png::ColourType::Palette);
    // Indices 0 to 7 need 3 bits, and PNG palette depths are 1, 2, 4 and 8, so 4 is the smallest
    // that holds them.
    EXPECT_EQ(written.BitDepth, 4);  // a table of 8 colours
    EXPECT_TRUE(written.Pixels == PillowIndices(pillow));
    // Flattened to red, green, blue bytes to match the reference. Comparing whole vectors checks
    // the length too: 8 colours make 24 bytes.
    std::vector<std::uint8_t> palette;
    for (const png::PaletteEntry& entry : written.Palette) {
        palette.insert(palette.end(), {entry.Red, entry.Green, entry.Blue});
    }
    EXPECT_EQ(palette, PillowPalette(pillow));
    ASSERT_TRUE(written.Transparent.has_value());
    // PNG lists alphas from entry 0 on and takes entries past the end of the list as opaque. Entry
    // 5 is the clear one, so six values do for eight colours.
    EXPECT_EQ(written.Transparent->PaletteAlpha,
              (std::vector<std::uint8_t>{255, 255, 255, 255, 255, 0}));
}

TEST(GifToPng, KeepsTheColourProfile) {
    const png::Image written = AsPng(GifPath("magick-icc-10x6"));
    ASSERT_TRUE(written.Icc.has_value());
    EXPECT_TRUE(written.Icc->Profile == ReadBytes(GifData() / "lcms-srgb.icc"));
}

// Each block the exchange form has no place for, named once; the picture's transparency and the
// graphic control holding it are carried.
TEST(GifToPng, TellsWhatItLeavesBehind) {
    // The whole list is compared, so the number, order and wording of the messages all count. A
    // message about several things ends in "them", one about a single thing in "it". The 64:64
    // ratio is told though it amounts to square pixels.
    EXPECT_EQ(Converted(GifPath("gifbuild-every-block-12x10"), PngFormat()).Losses,
              (std::vector<std::string>{
                  "the GIF's comment, plain text extension and XMP DataXMP application extension: "
                  "PNG has no place for them",
                  "the GIF's delay of 0.50 seconds, disposal method 2 and wait for user input "
                  "(graphic control extension): PNG has no place for them",
                  "the GIF's pixel aspect ratio of 64:64: PNG has no place for it"}));
    EXPECT_EQ(Converted(GifPath("magick-offset-20x12-in-48x40"), BmpFormat()).Losses,
              (std::vector<std::string>{
                  "the GIF's logical screen of 48 x 40 pixels and the picture's place on it at "
                  "(7, 5): BMP has no place for them"}));
    EXPECT_EQ(Converted(GifPath("pillow-loop-12x12"), PngFormat()).Losses,
              (std::vector<std::string>{
                  "the GIF's NETSCAPE2.0 application extension: PNG has no place for it",
                  "the GIF's delay of 0.25 seconds (graphic control extension): PNG has no place "
                  "for it"}));
    // What is carried across, such as the profile or the transparent entry, must not be told as
    // lost.
    for (const char* quiet : {"magick-icc-10x6", "magick-transparent-16x16", "pillow-2-19x17"}) {
        EXPECT_EQ(Converted(GifPath(quiet), PngFormat()).Losses, std::vector<std::string>{})
            << quiet;
    }
}

// A GIF table holds a power of two of colours: the palette is padded with black, the indices and
// the palette's own entries stay.
TEST(PngToGif, PadsThePaletteAndKeepsEveryIndex) {
    const std::string path = TORVELLE_TEST_DATA "/cli/shapes/pal8-23x11.png";
    const png::Image png = png::Decode(ReadBytes(path));
    // Guards the 145 used in the loop below. The next power of two is 256, the table size expected
    // of the GIF.
    ASSERT_EQ(png.Palette.size(), 145u);
    const gif::Image written = AsGif(path);
    // With no transparency and no profile to carry, no extension block is needed, so the older
    // version is enough.
    EXPECT_EQ(written.Signature, gif::Version::Gif87a);
    EXPECT_TRUE(written.Before.empty());
    ASSERT_EQ(written.GlobalTable.size(), 256u);
    for (std::size_t i = 0; i < 256; ++i) {
        // Entries 145 to 255 are expected to equal a default PaletteEntry, the black of the
        // padding.
        const png::PaletteEntry entry = i < 145 ? png.Palette[i] : png::PaletteEntry{};
        EXPECT_EQ(written.GlobalTable[i], (gif::Colour{entry.Red, entry.Green, entry.Blue})) << i;
    }
    EXPECT_TRUE(written.Pixels == png.Pixels);
}

TEST(PngToGif, MarksTheOneClearEntryTransparent) {
    const std::string path = PngPath("chunks/imagemagick-palette.png");
    const gif::Image written = AsGif(path);
    // The transparent index lives in a graphic control extension, which came with GIF89a.
    EXPECT_EQ(written.Signature, gif::Version::Gif89a);
    EXPECT_EQ(gif::TransparentIndex(written), 0);
    // The clear entry stays at index 0 and no colour is moved to make room for it, so the indices
    // match the PNG's.
    EXPECT_TRUE(written.Pixels == png::Decode(ReadBytes(path)).Pixels);
}

TEST(BmpToGif, KeepsTheIndicesAndThePalette) {
    const std::string path = TORVELLE_TEST_DATA "/cli/pal4-12.bmp";
    const Conversion converted = Converted(path, GifFormat());
    EXPECT_EQ(converted.Losses, std::vector<std::string>{});
    const bmp::Image bmp = bmp::Decode(ReadBytes(path));
    const gif::Image written = gif::Decode(converted.Picture->Encode());
    // Must stop the test on a mismatch: the three-iterator std::equal below reads as many values
    // from the BMP as the GIF has pixels.
    ASSERT_EQ(written.Pixels.size(), bmp.Values.size());
    EXPECT_TRUE(std::equal(written.Pixels.begin(), written.Pixels.end(), bmp.Values.begin()));
    ASSERT_EQ(written.GlobalTable.size(), bmp.Palette.size());
    for (std::size_t i = 0; i < bmp.Palette.size(); ++i) {
        // A BMP colour is packed as 0xRRGGBB: 0x123456 gives red 0x12, green 0x34 and blue 0x56,
        // each cast dropping the bits above its byte.
        const std::uint32_t rgb = bmp.Palette[i];
        EXPECT_EQ(written.GlobalTable[i], (gif::Colour{static_cast<std::uint8_t>(rgb >> 16),
                                                       static_cast<std::uint8_t>(rgb >> 8),
                                                       static_cast<std::uint8_t>(rgb)}));
    }
}

// Uses both palette entries once and leaves colour description and resolution unset, so each case
// below adds just what it asks about.
ExchangePicture PaletteOfTwo() {
    ExchangePicture picture;
    picture.Width = 2;
    picture.Height = 1;
    picture.Shape = {SampleLayout::Palette, 1};
    picture.Palette = {{0, 0, 0}, {255, 255, 255}};
    picture.Samples = {0, 1};
    return picture;
}

// A GIF file describes colours by an ICC profile alone, which it carries.
TEST(IntoGif, KeepsAProfileAndTellsOfAnyOtherColourDescriptionAndTheResolution) {
    ExchangePicture profiled = PaletteOfTwo();
    profiled.Colour.IccProfile = ReadBytes(GifData() / "lcms-srgb.icc");
    // The sRGB flag set beside the profile must bring no message: for GIF the profile is
    // description enough.
    profiled.Colour.Srgb = true;
    EXPECT_EQ(GifFormat().LeftOutOf(profiled, "PNG"), std::vector<std::string>{});
    const gif::Image written = gif::Decode(GifFormat().FromExchange(profiled)->Encode());
    // Exactly one block, the profile's; the check also guards the access to Before[0].
    ASSERT_EQ(written.Before.size(), 1u);
    EXPECT_TRUE(gif::IccProfileOf(written.Before[0]) == profiled.Colour.IccProfile);

    ExchangePicture srgb = PaletteOfTwo();
    srgb.Colour.Srgb = true;
    // A gamma given beside sRGB gets no message of its own; only the colour space is named.
    srgb.Colour.Gamma = 0.45455;
    EXPECT_EQ(GifFormat().LeftOutOf(srgb, "PNG"),
              std::vector<std::string>{
                  "the PNG's sRGB colour space: GIF describes colours by an ICC profile only"});
    ExchangePicture measured = PaletteOfTwo();
    // About 72 and 96 dots per inch; two different values show that across comes before down.
    measured.Resolution = PixelsPerMetre{2835, 3780};
    EXPECT_EQ(GifFormat().LeftOutOf(measured, "BMP"),
              std::vector<std::string>{
                  "the BMP's resolution of 2835 x 3780 pixels per metre: GIF has no place for it"});
    ExchangePicture calibrated = PaletteOfTwo();
    calibrated.Colour.Gamma = 0.5;
    // That chromaticities are present is enough, as the message quotes no values. Without sRGB,
    // they and the gamma are told together in one sentence.
    calibrated.Colour.Chromaticities = Primaries{};
    EXPECT_EQ(GifFormat().LeftOutOf(calibrated, "BMP"),
              std::vector<std::string>{"the BMP's gamma and chromaticities: GIF describes colours "
                                       "by an ICC profile only"});
}

}  // namespace
}  // namespace formats
