// TIFF pictures to and from the other formats through the exchange form: the colour description,
// resolution and palette carried exactly, and what has no place elsewhere told in words.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "formats/FormatTable.h"
#include "formats/PictureConversion.h"
#include "formats/PictureFile.h"
#include "formats/png/PngFormat.h"
#include "formats/png/PngImage.h"
#include "formats/tiff/TiffFormat.h"
#include "formats/tiff/TiffImage.h"
#include "tests/support/FileBytes.h"

namespace {

namespace fs = std::filesystem;
using formats::ConvertTo;
using formats::LoadPicture;

const fs::path kData = TORVELLE_TEST_DATA;

// Takes the bare name, without folder or extension, while ToTiff takes a whole path because its
// pictures lie in several folders.
std::string TiffPath(const std::string& name) {
    return (kData / "tiff" / (name + ".tif")).string();
}

formats::Conversion ToPng(const std::string& tiff) {
    return ConvertTo(LoadPicture(TiffPath(tiff)), formats::PngFormat());
}

formats::Conversion ToTiff(const fs::path& file) {
    return ConvertTo(LoadPicture(file.string()), formats::TiffFormat());
}

// Encodes the converted picture and decodes the bytes again, so the tests check what a written
// file would hold and not the picture in memory.
png::Image WrittenPng(const formats::Conversion& converted) {
    return png::Decode(converted.Picture->Encode());
}

tif::Image WrittenTiff(const formats::Conversion& converted) {
    return tif::Decode(converted.Picture->Encode());
}

TEST(TiffToPng, CarriesTheProfileTheResolutionAndTheChromaticities) {
    const png::Image icc = WrittenPng(ToPng("pillow-icc"));
    ASSERT_TRUE(icc.Icc.has_value());
    // Compared inside EXPECT_TRUE so that a failure does not print the bytes of both profiles.
    EXPECT_TRUE(icc.Icc->Profile == ReadBytes(kData / "jpeg" / "lcms-srgb.icc"));

    // PNG counts pixels per metre (unit 1), so inches are divided by 0.0254 and rounded: 300 gives
    // 11811.02, stored as 11811, and 150 gives 5905.5, stored as 5906.
    const png::Image inches = WrittenPng(ToPng("pillow-tags"));
    EXPECT_EQ(inches.Physical, (png::PhysicalSize{11811, 5906, 1}));  // 300 and 150 per inch
    const png::Image magick = WrittenPng(ToPng("magick-dpcm"));
    EXPECT_EQ(magick.Physical, (png::PhysicalSize{4000, 2000, 1}));  // 40 and 20 per centimetre
    // PNG stores chromaticities as whole numbers, 100000 times the value, in the order white, red,
    // green, blue with x before y: a white x of 0.3127 becomes 31270.
    EXPECT_EQ(magick.Chroma,
              (png::Chromaticities{31270, 32900, 64000, 33000, 30000, 60000, 15000, 6000}));
}

TEST(TiffToPng, AMinIsWhitePictureLooksTheSame) {
    const png::Image written = WrittenPng(ToPng("magick-gray1-group4"));
    const tif::Image stored = tif::Decode(ReadBytes(TiffPath("magick-gray1-group4")));
    ASSERT_EQ(written.Pixels.size(), stored.Pixels.size());
    for (std::size_t i = 0; i < stored.Pixels.size(); ++i) {
        // In a min-is-white TIFF 0 is white, in a gray PNG 1 is. To look the same each one-bit
        // sample has to be flipped: a stored 0 is written as 1 - 0 = 1.
        ASSERT_EQ(written.Pixels[i], 1 - stored.Pixels[i]) << i;
    }
}

struct LossCase {
    const char* Tiff;
    // The whole list in order, compared word for word; an empty one means that the conversion must
    // report nothing.
    std::vector<std::string> Losses;
};

// GoogleTest finds this by the argument's type and names a failed case by its file instead of
// dumping the struct's bytes.
void PrintTo(const LossCase& loss, std::ostream* out) {
    *out << loss.Tiff;
}

class TiffLeftBehind : public testing::TestWithParam<LossCase> {};

TEST_P(TiffLeftBehind, IsToldInWords) {
    EXPECT_EQ(ToPng(GetParam().Tiff).Losses, GetParam().Losses);
}

// Cases are named by their index because GoogleTest takes no hyphens in a name. A case put in the
// middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Files, TiffLeftBehind,
    testing::Values(
        LossCase{"pillow-tags",
                 {"the TIFF's DocumentName, ImageDescription, Make, Model, Software, DateTime, "
                  "Artist and Copyright tags: PNG has no place for them"}},
        LossCase{"pillow-private-tag",
                 {"the TIFF's XMLPacket and Tag 65000 tags: PNG has no place for them"}},
        LossCase{"magick-orientation-6",
                 {"the TIFF's orientation (Orientation 6): PNG has no place for it; its pixels "
                  "are written as stored, not turned upright"}},
        LossCase{"magick-rgba-associated",
                 {"the TIFF's associated alpha (colours multiplied by it): PNG has no place for "
                  "it; its samples are written as stored"}},
        // ImageMagick's page number of a single page says nothing the picture does not.
        LossCase{"magick-dpcm", {}}, LossCase{"pillow-rgb8", {}}),
    [](const auto& info) { return std::to_string(info.index); });

TEST(TiffToTiff, TellsTheTagsItDoesNotWriteBack) {
    const formats::Conversion same =
        ConvertTo(LoadPicture(TiffPath("pillow-private-tag")), formats::TiffFormat());
    // Only the private tag is reported. The XMLPacket tag, which the same file loses on the way to
    // PNG, is missing from this list because going to TIFF must not report it.
    EXPECT_EQ(same.Losses, std::vector<std::string>{
                               "the TIFF's Tag 65000 tag: Torvelle does not write it back"});
    // The eight tags that PNG has no place for are no loss here, so the same file that gives a
    // message above must give none.
    EXPECT_TRUE(
        ConvertTo(LoadPicture(TiffPath("pillow-tags")), formats::TiffFormat()).Losses.empty());
}

TEST(PngToTiff, IsDeflatedWithThePaletteResolutionAndProfile) {
    const tif::Image palette = WrittenTiff(ToTiff(kData / "png" / "pal8-21.png"));
    const png::Image png = png::Decode(ReadBytes(kData / "png" / "pal8-21.png"));
    EXPECT_EQ(palette.Colour, tif::Photometric::Palette);
    EXPECT_EQ(palette.Compression, tif::kAdobeDeflate);
    EXPECT_EQ(palette.Predictor, tif::kNoPredictor);
    // A TIFF colour map has 2^bits entries, 2^8 = 256 here. This is an ASSERT because the loop
    // below indexes the map by the PNG's palette, which holds at most 256 entries.
    ASSERT_EQ(palette.ColourMap.size(), 256u);
    for (std::size_t i = 0; i < png.Palette.size(); ++i) {
        // TIFF colour map entries have 16 bits. Multiplying by 257 repeats the byte in both
        // halves, so that 0 stays 0, 255 becomes 65535 and 37 (0x25) becomes 9509 (0x2525).
        EXPECT_EQ(palette.ColourMap[i],
                  (tif::ColourMapEntry{static_cast<std::uint16_t>(png.Palette[i].Red * 257),
                                       static_cast<std::uint16_t>(png.Palette[i].Green * 257),
                                       static_cast<std::uint16_t>(png.Palette[i].Blue * 257)}));
    }
    EXPECT_TRUE(palette.Pixels == png.Pixels);

    const tif::Image phys = WrittenTiff(ToTiff(kData / "cli" / "colour" / "pil-phys.png"));
    // Unlike the palette picture above, this one must be written with the horizontal predictor.
    // Differences between neighbours help where samples are intensities; palette indexes have no
    // such order.
    EXPECT_EQ(phys.Predictor, tif::kHorizontalPredictor);
    ASSERT_TRUE(phys.PixelDensity.has_value());
    EXPECT_EQ(phys.PixelDensity->Unit, tif::ResolutionUnit::Centimetre);
    const png::Image physPng = png::Decode(ReadBytes(kData / "cli" / "colour" / "pil-phys.png"));
    // PNG's density per metre becomes one per centimetre: 11811 would be 118.11. The quotient is
    // seldom exact in a float, so the comparison allows for rounding.
    EXPECT_FLOAT_EQ(phys.PixelDensity->X, physPng.Physical->X / 100.0f);
    EXPECT_FLOAT_EQ(phys.PixelDensity->Y, physPng.Physical->Y / 100.0f);

    const tif::Image alpha = WrittenTiff(ToTiff(kData / "cli" / "colour" / "pil-iccp.png"));
    // PNG colours are not multiplied by their alpha, and the TIFF has to say so or a reader would
    // take them for associated ones.
    EXPECT_EQ(alpha.Extra, tif::Alpha::Unassociated);
    EXPECT_FALSE(alpha.IccProfile.empty());
}

// Through TIFF and back, a PNG's pixels, palette, resolution, profile and chromaticities are
// the same.
TEST(PngToTiff, ComesBackAsPngWithNothingChanged) {
    for (const fs::path& file :
         {kData / "png" / "pal2-19.png", kData / "png" / "gray16-13.png",
          kData / "png" / "graya8-14.png", kData / "png" / "rgba16-5.png",
          kData / "cli" / "colour" / "pil-gama-chrm.png", kData / "cli" / "colour" / "pil-phys.png",
          kData / "cli" / "colour" / "pil-iccp.png"}) {
        SCOPED_TRACE(file.string());
        const png::Image original = png::Decode(ReadBytes(file));
        if (original.Transparent) {
            continue;  // refused, with the reason: the conversion tests
        }
        // The TIFF picture goes straight into the second conversion; this test does not encode it
        // as a file in between. Only the final PNG is encoded and decoded.
        const png::Image back =
            png::Decode(ConvertTo(ToTiff(file).Picture, formats::PngFormat()).Picture->Encode());
        EXPECT_TRUE(back.Pixels == original.Pixels);
        EXPECT_EQ(back.Colour, original.Colour);
        EXPECT_EQ(back.BitDepth, original.BitDepth);
        // Entries widened to 16 bits must narrow to the same bytes. The palette of pal2-19 is
        // three colours padded with black to four, the 2^2 entries a 2-bit colour map has, so the
        // length can match too.
        EXPECT_EQ(back.Palette, original.Palette);
        // The density was divided by 100 on the way out, so coming back it must round to the same
        // whole number per metre.
        EXPECT_EQ(back.Physical, original.Physical);
        EXPECT_EQ(back.Icc.has_value(), original.Icc.has_value());
        EXPECT_EQ(back.Chroma, original.Chroma);
    }
}

TEST(PngToTiff, TellsWhatATiffHasNoPlaceFor) {
    // One message for each loss, with sRGB before gamma; a change of order fails the test as a
    // change of words does.
    EXPECT_EQ(ToTiff(kData / "cli" / "colour" / "gm-srgb-relative.png").Losses,
              (std::vector<std::string>{
                  "the PNG's sRGB colour space: TIFF says how colours are meant only with an ICC "
                  "profile or chromaticities",
                  "the PNG's gamma of 0.45455: TIFF has no place for it"}));
    // Only the gamma is reported: chromaticities have a place in TIFF, and the round trip above
    // checks that they survive.
    EXPECT_EQ(ToTiff(kData / "cli" / "colour" / "pil-gama-chrm.png").Losses,
              std::vector<std::string>{"the PNG's gamma of 0.5: TIFF has no place for it"});
    // The chunk types are gathered into a single message, so the list has one element and not
    // three.
    EXPECT_EQ(ToTiff(kData / "cli" / "colour" / "pil-exif-text.png").Losses,
              std::vector<std::string>{
                  "the PNG's tEXt, iTXt and eXIf chunks: TIFF has no place for them"});
}

}  // namespace
