// Pictures by Pillow, ImageMagick and gifbuild read as Pillow reads them, every colour index and
// palette entry the same, and written back with every stored value as it was read.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "formats/gif/GifImage.h"
#include "tests/support/FileBytes.h"
#include "tests/support/GifFixtures.h"

namespace {

// Decodes GIF fixtures and compares them with the values recorded from Pillow, then encodes them
// and checks what comes back. The parameterised tests run once for each entry of GifReferences(),
// going from headers to decoded picture to rewritten file. The plain tests after them look at
// single fixtures for extensions, comments, a colour profile and the version in the signature. The
// helpers turn tables, data blocks and extension lists into simple values that can be compared in
// one step.
std::vector<std::uint8_t> PaletteBytes(const std::vector<gif::Colour>& table) {
    std::vector<std::uint8_t> bytes;
    for (const gif::Colour& colour : table) {
        // Three bytes an entry in the order red, green, blue, so a table of 4 colours gives 12
        // bytes, the flat form that PillowPalette is compared in.
        bytes.insert(bytes.end(), {colour.Red, colour.Green, colour.Blue});
    }
    return bytes;
}

// Compares field by field rather than as a whole, so a failure names the field that was lost. A
// new field of gif::Image that must survive writing needs a line here.
void ExpectSameImage(const gif::Image& actual, const gif::Image& expected) {
    EXPECT_EQ(actual.Signature, expected.Signature);
    EXPECT_EQ(actual.ScreenWidth, expected.ScreenWidth);
    EXPECT_EQ(actual.ScreenHeight, expected.ScreenHeight);
    EXPECT_EQ(actual.ScreenFlags, expected.ScreenFlags);
    EXPECT_EQ(actual.Background, expected.Background);
    EXPECT_EQ(actual.AspectByte, expected.AspectByte);
    EXPECT_EQ(actual.GlobalTable, expected.GlobalTable);
    // Before and After are compared separately and in order, so an extension that moved to the
    // other side of the picture fails even when its content is intact.
    EXPECT_EQ(actual.Before, expected.Before);
    EXPECT_EQ(actual.Left, expected.Left);
    EXPECT_EQ(actual.Top, expected.Top);
    EXPECT_EQ(actual.Width, expected.Width);
    EXPECT_EQ(actual.Height, expected.Height);
    EXPECT_EQ(actual.ImageFlags, expected.ImageFlags);
    EXPECT_EQ(actual.LocalTable, expected.LocalTable);
    EXPECT_EQ(actual.After, expected.After);
    // EXPECT_TRUE on the comparison keeps the pixel values out of the failure output.
    EXPECT_TRUE(actual.Pixels == expected.Pixels);
}

class GifFixtureFile : public testing::TestWithParam<GifReference> {};

TEST_P(GifFixtureFile, HeadersDescribeThePictureFromTheFileStart) {
    const GifReference& pillow = GetParam();
    auto file = ReadBytes(GifPath(pillow.Name));
    // Cuts the file down to the bytes HeadersBytesOf asks for, which proves that ReadHeaders needs
    // nothing beyond them.
    file.resize(gif::HeadersBytesOf(file));
    const gif::HeaderSummary headers = gif::ReadHeaders(file);
    EXPECT_EQ(headers.Width, pillow.Width);
    EXPECT_EQ(headers.Height, pillow.Height);
    EXPECT_EQ(headers.Left, pillow.Left);
    EXPECT_EQ(headers.Top, pillow.Top);
    EXPECT_EQ(headers.ScreenWidth, pillow.ScreenWidth);
    EXPECT_EQ(headers.ScreenHeight, pillow.ScreenHeight);
    EXPECT_EQ(headers.Interlaced, pillow.Interlaced);
}

TEST_P(GifFixtureFile, DecodesEveryIndexPaletteAndTransparencyAsPillowDoes) {
    const GifReference& pillow = GetParam();
    const gif::Image image = gif::Decode(ReadBytes(GifPath(pillow.Name)));
    EXPECT_EQ(image.Width, pillow.Width);
    EXPECT_EQ(image.Height, pillow.Height);
    EXPECT_EQ(image.Left, pillow.Left);
    EXPECT_EQ(image.Top, pillow.Top);
    EXPECT_EQ(image.ScreenWidth, pillow.ScreenWidth);
    EXPECT_EQ(image.ScreenHeight, pillow.ScreenHeight);
    // The interlace flag is checked next to the pixels because the indices below must be in
    // Pillow's order whether or not the file stores its rows interlaced.
    EXPECT_EQ(gif::IsInterlaced(image), pillow.Interlaced);
    EXPECT_TRUE(image.Pixels == PillowIndices(pillow));
    EXPECT_EQ(PaletteBytes(gif::ColourTable(image)), PillowPalette(pillow));
    const std::optional<std::uint8_t> transparent = gif::TransparentIndex(image);
    // Pillow's side uses -1 for no transparency, since 0 is a valid index. The stored byte is
    // widened to int so that both branches have one type.
    EXPECT_EQ(transparent ? int{*transparent} : -1, pillow.Transparent);
}

// Only the compressed pixels may differ from the file read, as giflib compresses them its own way.
TEST_P(GifFixtureFile, IsWrittenBackWithEveryByteButTheCompressedPixels) {
    const std::vector<std::uint8_t> file = ReadBytes(GifPath(GetParam().Name));
    const gif::Image image = gif::Decode(file);
    const std::vector<std::uint8_t> written = gif::Encode(image);
    // The two checks complete each other: this one covers the bytes outside the compressed pixels,
    // and the next decodes the new file to show that the pixels still mean the same.
    EXPECT_EQ(GifBytesButPixels(written), GifBytesButPixels(file));
    ExpectSameImage(gif::Decode(written), image);
}

TEST_P(GifFixtureFile, AFileWrittenHereComesBackByteForByte) {
    const std::vector<std::uint8_t> written =
        gif::Encode(gif::Decode(ReadBytes(GifPath(GetParam().Name))));
    // Starts from a file already written by gif::Encode, since a first rewrite may compress the
    // pixels differently from the original writer. From then on decoding and encoding must change
    // nothing.
    EXPECT_EQ(gif::Encode(gif::Decode(written)), written);
}

INSTANTIATE_TEST_SUITE_P(Writers, GifFixtureFile, testing::ValuesIn(GifReferences()),
                         [](const auto& info) { return GifCaseName(info.param); });

// Copies the bytes unchanged, zeros included, so a stray byte at the end makes a comparison with a
// literal fail.
std::string Text(std::span<const std::uint8_t> bytes) {
    return {bytes.begin(), bytes.end()};
}

// Reduces the extensions to their labels in file order, so that kind, number and position are
// checked with one comparison.
std::vector<std::uint8_t> Labels(const std::vector<gif::Extension>& extensions) {
    std::vector<std::uint8_t> labels;
    for (const gif::Extension& extension : extensions) {
        labels.push_back(extension.Label);
    }
    return labels;
}

// Extensions of every kind stay where they stood; the fields giflib has no say over are kept.
TEST(GifBlocks, EveryKindIsReadInItsPlaceWithTheFieldsAround) {
    const gif::Image image = gif::Decode(ReadBytes(GifPath("gifbuild-every-block-12x10")));
    EXPECT_EQ(Labels(image.Before),
              (std::vector<std::uint8_t>{gif::kCommentLabel, gif::kPlainTextLabel,
                                         gif::kApplicationLabel, gif::kControlLabel}));
    // Must stop the test when it fails, as After[0] is read next.
    ASSERT_EQ(image.After.size(), 1u);
    EXPECT_EQ(image.After[0].Label, gif::kCommentLabel);
    EXPECT_EQ(Text(gif::DataOf(image.After[0]).at(0)), "after picture");
    // Index 2 is the application extension in the order checked above. Its first block joins the
    // 8-byte identifier "XMP Data" and the 3-byte code "XMP", 11 characters in all.
    EXPECT_EQ(Text(gif::DataOf(image.Before[2]).at(0)), "XMP DataXMP");

    const std::optional<gif::GraphicControl> control = gif::ControlOf(image);
    // Ends the test if there is no control extension, because the lines below dereference the
    // optional.
    ASSERT_TRUE(control.has_value());
    EXPECT_EQ(control->Disposal(), 2);
    EXPECT_TRUE(control->WaitsForInput());
    // GIF counts delays in hundredths of a second, so 50 is half a second.
    EXPECT_EQ(control->Delay, 50);
    EXPECT_EQ(gif::TransparentIndex(image), 3);

    EXPECT_EQ(image.AspectByte, 49);
    EXPECT_EQ(image.Background, 1);
    // Masks out a single bit, so the other screen flags do not matter to this check.
    EXPECT_EQ(image.ScreenFlags & 0x08, 0x08);  // the global table's sort flag
    EXPECT_EQ(image.ImageFlags & 0x20, 0x20);   // the local one's
    // The two tables differ in size, 4 and 8 colours, so taking one for the other would be
    // noticed.
    EXPECT_EQ(image.GlobalTable.size(), 4u);
    EXPECT_EQ(image.LocalTable.size(), 8u);
}

TEST(GifBlocks, ACommentIsReadAsItsWriterPutIt) {
    for (const auto& [name, comment] :
         {std::pair{"pillow-transparent-comment-17x11", "made by Pillow"},
          std::pair{"magick-comment-9x9", "made by ImageMagick"}}) {
        const gif::Image image = gif::Decode(ReadBytes(GifPath(name)));
        const auto found = std::find_if(image.Before.begin(), image.Before.end(),
                                        [](auto& e) { return e.Label == gif::kCommentLabel; });
        // The iterator is dereferenced below, so a missing comment has to end the test; the
        // streamed name tells which of the two files it was.
        ASSERT_NE(found, image.Before.end()) << name;
        EXPECT_EQ(Text(gif::DataOf(*found).at(0)), comment);
    }
}

TEST(GifColourProfile, IsTheOneImageMagickEmbedded) {
    const gif::Image image = gif::Decode(ReadBytes(GifPath("magick-icc-10x6")));
    const auto found =
        std::find_if(image.Before.begin(), image.Before.end(),
                     [](const gif::Extension& e) { return gif::CarriesIccProfile(e); });
    ASSERT_NE(found, image.Before.end());
    // The extracted profile must equal the separate ICC file byte for byte.
    EXPECT_TRUE(gif::IccProfileOf(*found) == ReadBytes(GifData() / "lcms-srgb.icc"));
    // Goes the other way as well: wrapping the extracted profile again must give an extension
    // equal to the one read from the file.
    const gif::Extension rebuilt = gif::IccProfileExtension(gif::IccProfileOf(*found));
    EXPECT_EQ(rebuilt, *found);
}

TEST(GifVersion, IsWrittenAsRead) {
    for (const auto& [name, version] :
         {std::pair{"gifbuild-87a-8x5", "GIF87a"}, std::pair{"pillow-2-19x17", "GIF87a"},
          std::pair{"magick-comment-9x9", "GIF89a"}}) {
        const std::vector<std::uint8_t> written =
            gif::Encode(gif::Decode(ReadBytes(GifPath(name))));
        // The signature is the first 6 bytes of the file. Both versions are in the list, so a
        // writer that put the same one into every file would fail.
        EXPECT_EQ(std::string(written.begin(), written.begin() + 6), version) << name;
    }
}

}  // namespace
