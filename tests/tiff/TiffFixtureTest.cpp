// Pictures by Pillow, ImageMagick and tiffcp read as Pillow reads them: every sample the same as
// its decode kept beside each file (NAME.pam, NAME.pal; see make_fixtures.py for the few that
// hold the samples written instead), once in the exchange form; and each written back as stored.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "formats/PictureFile.h"
#include "formats/StoredPicture.h"
#include "formats/tiff/TiffErrors.h"
#include "formats/tiff/TiffImage.h"
#include "tests/support/FileBytes.h"
#include "tests/support/Pam.h"

namespace {

namespace fs = std::filesystem;
using formats::SampleLayout;
using tif::Alpha;
using tif::Photometric;

// Holds the TIFF codec to one table, kFixtures, whose rows state what each picture file contains.
// Three tests walk it: one reads the headers from only the bytes the codec asks for, one loads the
// file through formats::LoadPicture and compares the exchange form with the references, and one
// decodes, encodes and decodes again. The tests after them open single files by name, for the
// length of the header prefix and for tags. All paths start at kData, so TORVELLE_TEST_DATA has to
// be a string literal, joined here to "/tiff".
const fs::path kData = TORVELLE_TEST_DATA "/tiff";

// Rows fill this by position, so a new field belongs at the end, with a default, or the values of
// the rows already there shift. The flags default to false, and a row that sets a late one spells
// out those before it: tiffcp-bigtiff writes false three times to reach BigTiff.
struct Fixture {
    const char* Name;  // NAME.tif
    std::uint32_t Width;
    std::uint32_t Height;
    Photometric Colour;
    Alpha Extra;
    int Bits;
    std::uint16_t Compression;
    std::uint16_t Predictor;
    bool Tiled = false;
    bool Separate = false;
    bool BigEndian = false;
    bool BigTiff = false;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Fixture. Without it a failing case would show the struct as raw bytes.
void PrintTo(const Fixture& fixture, std::ostream* out) {
    *out << fixture.Name;
}

constexpr auto kNone = Alpha::None;
constexpr auto kGray = Photometric::MinIsBlack;
constexpr auto kRgb = Photometric::Rgb;
constexpr auto kPalette = Photometric::Palette;
constexpr std::uint16_t kDiff = tif::kHorizontalPredictor;
constexpr std::uint16_t kPlain = tif::kNoPredictor;

// Each row needs NAME.tif and NAME.pam on disk, and NAME.pal too when its colour is kPalette. A
// width of 33 leaves the last byte of a packed row part empty: 5 bytes for 33 bits at 1 bit, 9 for
// 66 at 2 bits, 17 for 132 at 4 bits. A reader that ran the rows together without that padding
// would give wrong samples.
const Fixture kFixtures[] = {
    {"pillow-rgb8", 33, 21, kRgb, kNone, 8, tif::kNoCompression, kPlain},
    {"pillow-rgb8-lzw", 33, 21, kRgb, kNone, 8, tif::kLzw, kPlain},
    {"pillow-rgb8-deflate", 33, 21, kRgb, kNone, 8, tif::kAdobeDeflate, kPlain},
    {"pillow-rgb8-adobe-deflate", 33, 21, kRgb, kNone, 8, tif::kAdobeDeflate, kPlain},
    {"deflate-old-code", 33, 21, kRgb, kNone, 8, tif::kDeflate, kPlain},
    {"pillow-rgb8-packbits", 33, 21, kRgb, kNone, 8, tif::kPackBits, kPlain},
    {"pillow-rgb8-square-24", 24, 24, kRgb, kNone, 8, tif::kLzw, kPlain},
    {"pillow-gray8", 33, 21, kGray, kNone, 8, tif::kNoCompression, kPlain},
    {"pillow-gray1", 33, 21, kGray, kNone, 1, tif::kNoCompression, kPlain},
    {"pillow-gray16", 33, 21, kGray, kNone, 16, tif::kNoCompression, kPlain},
    {"pillow-palette8", 33, 21, kPalette, kNone, 8, tif::kNoCompression, kPlain},
    {"pillow-rgba", 33, 21, kRgb, Alpha::Unassociated, 8, tif::kAdobeDeflate, kPlain},
    {"pillow-gray-alpha", 33, 21, kGray, Alpha::Unassociated, 8, tif::kNoCompression, kPlain},
    {"pillow-icc", 33, 21, kRgb, kNone, 8, tif::kLzw, kPlain},
    {"pillow-tags", 33, 21, kRgb, kNone, 8, tif::kPackBits, kPlain},
    {"pillow-private-tag", 33, 21, kGray, kNone, 8, tif::kNoCompression, kPlain},
    {"magick-rgb16", 33, 21, kRgb, kNone, 16, tif::kNoCompression, kPlain},
    {"magick-rgb16-lzw-predictor", 33, 21, kRgb, kNone, 16, tif::kLzw, kDiff},
    {"magick-rgb16-separate", 33, 21, kRgb, kNone, 16, tif::kNoCompression, kPlain, false, true},
    {"magick-rgba16-zip", 33, 21, kRgb, Alpha::Unassociated, 16, tif::kAdobeDeflate, kDiff},
    {"magick-gray16", 33, 21, kGray, kNone, 16, tif::kNoCompression, kPlain},
    {"magick-gray-alpha16", 33, 21, kGray, Alpha::Unassociated, 16, tif::kNoCompression, kPlain},
    {"magick-rgb8-zip", 33, 21, kRgb, kNone, 8, tif::kAdobeDeflate, kDiff},
    {"magick-gray2", 33, 21, kGray, kNone, 2, tif::kAdobeDeflate, kPlain},
    {"magick-gray4", 33, 21, kGray, kNone, 4, tif::kAdobeDeflate, kPlain},
    {"magick-gray8-min-is-white", 33, 21, Photometric::MinIsWhite, kNone, 8, tif::kAdobeDeflate,
     kPlain},
    {"magick-gray1-group4", 33, 21, Photometric::MinIsWhite, kNone, 1, tif::kCcittGroup4, kPlain},
    {"magick-rgba-associated", 33, 21, kRgb, Alpha::Associated, 8, tif::kAdobeDeflate, kDiff},
    {"magick-palette1", 33, 21, kPalette, kNone, 1, tif::kAdobeDeflate, kPlain},
    {"magick-palette2", 33, 21, kPalette, kNone, 2, tif::kAdobeDeflate, kPlain},
    {"magick-palette4", 33, 21, kPalette, kNone, 4, tif::kAdobeDeflate, kPlain},
    {"magick-palette8", 33, 21, kPalette, kNone, 8, tif::kAdobeDeflate, kPlain},
    {"magick-orientation-6", 33, 21, kRgb, kNone, 8, tif::kAdobeDeflate, kDiff},
    {"magick-dpcm", 33, 21, kRgb, kNone, 8, tif::kAdobeDeflate, kDiff},
    {"tiffcp-tiled", 33, 21, kRgb, kNone, 8, tif::kLzw, kPlain, true},
    {"tiffcp-separate", 33, 21, kRgb, kNone, 8, tif::kPackBits, kPlain, false, true},
    {"tiffcp-tiled16", 33, 21, kRgb, kNone, 16, tif::kAdobeDeflate, kDiff, true},
    {"tiffcp-tiled-separate", 33, 21, kRgb, kNone, 8, tif::kAdobeDeflate, kPlain, true, true},
    {"tiffcp-strips-of-4", 33, 21, kRgb, Alpha::Unassociated, 8, tif::kLzw, kDiff},
    {"tiffcp-bigtiff", 33, 21, kGray, kNone, 8, tif::kAdobeDeflate, kPlain, false, false, false,
     true},
    {"tiffcp-big-endian16", 33, 21, kRgb, kNone, 16, tif::kLzw, kDiff, false, false, true},
    {"tiffcp-lzma", 33, 21, kPalette, kNone, 8, tif::kLzma, kPlain},
    {"tiffcp-zstd", 33, 21, kGray, kNone, 4, tif::kZstd, kPlain},
    {"tiffcp-group3", 33, 21, kGray, kNone, 1, tif::kCcittGroup3, kPlain},
    {"tiffcp-lsb-to-msb", 33, 21, kGray, kNone, 1, tif::kNoCompression, kPlain},
};

fs::path TiffPath(const std::string& name) {
    return kData / (name + ".tif");
}

// Works out the layout the exchange form should have from the row alone, so the expectation does
// not lean on the codec. Alpha turns Rgb into Rgba and Gray into GrayAlpha; for a palette it is
// not looked at.
SampleLayout LayoutOf(const Fixture& fixture) {
    const bool alpha = fixture.Extra != kNone;
    switch (fixture.Colour) {
        case Photometric::Palette:
            return SampleLayout::Palette;
        case Photometric::Rgb:
            return alpha ? SampleLayout::Rgba : SampleLayout::Rgb;
        // MinIsBlack and MinIsWhite both end here, as the layout does not tell them apart. Whether
        // the samples of magick-gray8-min-is-white have the right sense shows only in the
        // comparison with its PAM.
        default:
            return alpha ? SampleLayout::GrayAlpha : SampleLayout::Gray;
    }
}

class TiffFixtureFile : public testing::TestWithParam<Fixture> {};

// Every fixture in one case (and so one process), each named in a failure: the cases run as a
// program each, and the reader is quick.
TEST(TiffFixtureFiles, HeadersTellTheLayoutFromTheBytesTheyAskFor) {
    for (const Fixture& fixture : kFixtures) {
        SCOPED_TRACE(fixture.Name);
        auto file = ReadBytes(TiffPath(fixture.Name));
        // Everything past the count is dropped before ReadHeaders sees the file, so a count that
        // is too small makes this test fail instead of being hidden by bytes that happen to be
        // there.
        file.resize(tif::HeadersBytesOf(file));
        const tif::HeaderSummary headers = tif::ReadHeaders(file);
        EXPECT_EQ(headers.Width, fixture.Width);
        EXPECT_EQ(headers.Height, fixture.Height);
        EXPECT_EQ(headers.Colour, fixture.Colour);
        EXPECT_EQ(headers.Extra, fixture.Extra);
        EXPECT_EQ(headers.BitsPerSample, fixture.Bits);
        EXPECT_EQ(headers.Compression, fixture.Compression);
        EXPECT_EQ(headers.Tiled, fixture.Tiled);
        EXPECT_EQ(headers.SeparatePlanes, fixture.Separate);
        EXPECT_EQ(headers.BigEndian, fixture.BigEndian);
        EXPECT_EQ(headers.BigTiff, fixture.BigTiff);
    }
}

TEST_P(TiffFixtureFile, GivesTheExchangeFormEverySampleOfPillowsDecode) {
    const Fixture& fixture = GetParam();
    std::unique_ptr<formats::StoredPicture> picture =
        formats::LoadPicture(TiffPath(fixture.Name).string());
    const formats::ExchangePicture exchange = picture->TakeExchange();
    const PamPicture reference = ReadPam(kData / (std::string(fixture.Name) + ".pam"));
    EXPECT_EQ(exchange.Width, fixture.Width);
    EXPECT_EQ(exchange.Height, fixture.Height);
    EXPECT_EQ(exchange.Shape.Layout, LayoutOf(fixture));
    EXPECT_EQ(exchange.Shape.BitDepth, fixture.Bits);
    // A PAM gives its depth as the largest sample value: 1 for 1 bit, 15 for 4 bits, 65535 for 16.
    // A different value here would mean the two sample arrays are on different scales.
    EXPECT_EQ(reference.MaxValue, (1u << fixture.Bits) - 1);
    EXPECT_EQ(formats::SamplesPerPixel(exchange.Shape.Layout), reference.Depth);
    EXPECT_TRUE(exchange.Samples == reference.Samples);
    if (fixture.Colour == kPalette) {
        const auto pillowsPalette = ReadBytes(kData / (std::string(fixture.Name) + ".pal"));
        std::vector<std::uint8_t> palette;
        for (const formats::RgbColour& entry : exchange.Palette) {
            palette.insert(palette.end(), {entry.Red, entry.Green, entry.Blue});
        }
        // The palette has an entry for every index the depth allows: 2 at 1 bit, 16 at 4 bits, 256
        // at 8 bits, which makes the .pal file 768 bytes.
        EXPECT_EQ(exchange.Palette.size(), std::size_t{1} << fixture.Bits);
        EXPECT_TRUE(palette == pillowsPalette);
    }
}

INSTANTIATE_TEST_SUITE_P(Writers, TiffFixtureFile, testing::ValuesIn(kFixtures),
                         [](const auto& info) {
                             std::string name = info.param.Name;
                             // GoogleTest takes only letters, digits and underscores in a case
                             // name, so pillow-rgb8-lzw becomes pillow_rgb8_lzw. Two fixtures
                             // whose names differ only in a hyphen against an underscore would
                             // clash.
                             for (char& c : name) {
                                 c = c == '-' ? '_' : c;
                             }
                             return name;
                         });

// What the codec holds is what it writes: read back, the same samples as stored, colour map,
// compression, predictor, byte order and tags. A file it wrote comes back byte for byte.
TEST(TiffFixtureFiles, AreWrittenBackAsStored) {
    for (const Fixture& fixture : kFixtures) {
        SCOPED_TRACE(fixture.Name);
        const tif::Image read = tif::Decode(ReadBytes(TiffPath(fixture.Name)));
        // Checked against the table first: the comparisons below set one decode against another,
        // and would pass if both were wrong in the same way.
        EXPECT_EQ(read.Compression, fixture.Compression);
        EXPECT_EQ(read.Predictor, fixture.Predictor);
        const std::vector<std::uint8_t> written = tif::Encode(read);
        const tif::Image again = tif::Decode(written);
        EXPECT_TRUE(again.Pixels == read.Pixels);
        EXPECT_EQ(again.Colour, read.Colour);
        EXPECT_EQ(again.Extra, read.Extra);
        EXPECT_EQ(again.BitsPerSample, read.BitsPerSample);
        EXPECT_EQ(again.ColourMap, read.ColourMap);
        EXPECT_EQ(again.Compression, read.Compression);
        EXPECT_EQ(again.Predictor, read.Predictor);
        EXPECT_EQ(again.BigEndian, read.BigEndian);
        EXPECT_EQ(again.BigTiff, read.BigTiff);
        EXPECT_TRUE(static_cast<const tif::CarriedTags&>(again) ==
                    static_cast<const tif::CarriedTags&>(read));
        // The first decode may have named tags it dropped, as it does Tag 65000 of
        // pillow-private-tag. They are not in the bytes just written, so the second decode has
        // none to name.
        EXPECT_TRUE(again.TagsLeftOut.empty());
        // The codec's own output is what must repeat here, not the fixture's file, which another
        // program may have laid out differently.
        EXPECT_TRUE(tif::Encode(again) == written);
    }
}

// ImageMagick writes its directory after the pixels: the headers are read up to it, no further.
TEST(TiffHeaders, AreReadUpToADirectoryAfterThePixels) {
    const auto file = ReadBytes(TiffPath("magick-rgb16"));
    std::size_t asked = 16;  // a BigTIFF header's bytes, more than a classic one's
    std::size_t needed = tif::HeadersBytesOf(std::span(file).first(asked));
    // 33 x 21 pixels of three 16-bit samples are 4158 bytes. An answer beyond that, given from 16
    // bytes alone, has to come from the directory offset in the header.
    EXPECT_GT(needed, std::size_t{33 * 21 * 6});  // past the pixels
    // Each turn hands over as many bytes as were last asked for and asks again, since a directory
    // can point to values further on. It ends when the answer no longer grows. first() needs a
    // count within the file.
    while (needed > asked) {
        asked = needed;
        needed = tif::HeadersBytesOf(std::span(file).first(asked));
    }
    EXPECT_LT(needed, file.size());
    EXPECT_EQ(tif::ReadHeaders(std::span(file).first(needed)).Width, 33u);
    // One byte fewer is already too short, so the count is exact and not a generous guess.
    EXPECT_THROW(tif::ReadHeaders(std::span(file).first(needed - 1)), tif::ETruncated);
}

TEST(TiffTags, TextAndResolutionAreReadAsWritten) {
    const tif::Image image = tif::Decode(ReadBytes(TiffPath("pillow-tags")));
    const std::vector<tif::TextTag> texts{
        {269, "scan 12"}, {270, "A test picture"},      {271, "Maker"},      {272, "Model 7"},
        {305, "Pillow"},  {306, "2024:05:06 07:08:09"}, {315, "Ann Artist"}, {33432, "(c) nobody"}};
    EXPECT_EQ(image.Texts, texts);
    // Different numbers across and down would show the two being swapped.
    EXPECT_EQ(image.PixelDensity, (tif::Resolution{300, 150, tif::ResolutionUnit::Inch}));
    // A missing tag stays absent; TIFF's default of 1 is not filled in.
    EXPECT_FALSE(image.Orientation.has_value());
    EXPECT_EQ(tif::Decode(ReadBytes(TiffPath("magick-dpcm"))).PixelDensity,
              (tif::Resolution{40, 20, tif::ResolutionUnit::Centimetre}));
}

TEST(TiffTags, ColourAndPlaceTagsAreReadAsWritten) {
    const tif::Image magick = tif::Decode(ReadBytes(TiffPath("magick-orientation-6")));
    EXPECT_EQ(magick.Orientation, 6);
    EXPECT_EQ(magick.PageNumber, (std::array<std::uint16_t, 2>{0, 1}));
    // Compared without a tolerance: the value read has to be the very float the literal gives.
    EXPECT_EQ(magick.WhitePoint, (std::array<float, 2>{0.3127f, 0.329f}));
    EXPECT_EQ(magick.PrimaryChromaticities,
              (std::array<float, 6>{0.64f, 0.33f, 0.3f, 0.6f, 0.15f, 0.06f}));
    const tif::Image pillow = tif::Decode(ReadBytes(TiffPath("pillow-icc")));
    EXPECT_TRUE(pillow.IccProfile == ReadBytes(kData / "../jpeg/lcms-srgb.icc"));
    EXPECT_TRUE(tif::Decode(ReadBytes(TiffPath("pillow-rgb8"))).IccProfile.empty());
}

TEST(TiffTags, ThoseNotWrittenBackAreNamedAndXmpIsKept) {
    const tif::Image image = tif::Decode(ReadBytes(TiffPath("pillow-private-tag")));
    EXPECT_EQ(image.TagsLeftOut, std::vector<std::string>{"Tag 65000"});
    const std::string xmp(image.Xmp.begin(), image.Xmp.end());
    EXPECT_EQ(xmp, "<x:xmpmeta xmlns:x='adobe:ns:meta/'/>");
    EXPECT_TRUE(tif::Decode(ReadBytes(TiffPath("magick-rgb16"))).TagsLeftOut.empty());
}

}  // namespace
