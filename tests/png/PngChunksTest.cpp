// The chunks that say how colours and sizes are meant, and the text, as the files carry them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "formats/png/PngImage.h"
#include "tests/support/FileBytes.h"
#include "tests/support/PngAssertions.h"
#include "tests/support/PngFixtures.h"

namespace {

png::Image Fixture(const std::string& name) {
    return png::Decode(ReadBytes(PngFixturePath(name)));
}

TEST(PngChunks, GammaChromaticitiesAndPlainText) {
    const png::Image image = Fixture("gray8-12.png");
    // The file stores gamma times 100000, so 45455 is 1/2.2. The chromaticities use the same
    // scale: 31270 is 0.3127.
    EXPECT_EQ(image.Gamma, 45455u);
    EXPECT_EQ(image.Chroma,
              (png::Chromaticities{31270, 32900, 64000, 33000, 30000, 60000, 15000, 6000}));
    ASSERT_EQ(image.Texts.size(), 1u);
    EXPECT_EQ(image.Texts[0].Kind, png::TextKind::Plain);
    EXPECT_EQ(image.Texts[0].Keyword, "Title");
    EXPECT_EQ(image.Texts[0].Value, "Gray at eight bits");
}

TEST(PngChunks, StandardColoursPhysicalSizeAndInternationalText) {
    const png::Image image = Fixture("rgb8-15.png");
    EXPECT_EQ(image.SrgbIntent, 0);
    // The unit 1 means pixels per metre: 11811 x 0.0254 is 300 to within a thousandth.
    EXPECT_EQ(image.Physical, (png::PhysicalSize{11811, 11811, 1}));  // 300 dots per inch
    ASSERT_EQ(image.Texts.size(), 1u);
    const png::Text& text = image.Texts[0];
    EXPECT_EQ(text.Kind, png::TextKind::International);
    EXPECT_TRUE(text.Deflated);
    EXPECT_EQ(text.Keyword, "Author");
    // The last two bytes are one letter in UTF-8, so Value holds the text as UTF-8 bytes, not
    // converted.
    EXPECT_EQ(text.Value, "Zo\xC3\xAB");
    EXPECT_EQ(text.Language, "fr");
    EXPECT_EQ(text.TranslatedKeyword, "Auteur");
}

TEST(PngChunks, PaletteTransparencyAndCompressedText) {
    const png::Image image = Fixture("pal2-19.png");
    ASSERT_TRUE(image.Transparent);
    EXPECT_EQ(image.Transparent->PaletteAlpha, (std::vector<std::uint8_t>{0, 128}));
    ASSERT_EQ(image.Texts.size(), 1u);
    EXPECT_EQ(image.Texts[0].Kind, png::TextKind::Compressed);
    // Eight times 14 characters, 112 in all, with the trailing space kept.
    std::string repeated;
    for (int i = 0; i < 8; ++i) {
        repeated += "short palette ";
    }
    EXPECT_EQ(image.Texts[0].Value, repeated);
}

TEST(PngChunks, TransparentGrayAndRgbValues) {
    const png::Image gray = Fixture("gray8-trns-7.png");
    ASSERT_TRUE(gray.Transparent);
    EXPECT_EQ(gray.Transparent->Gray, FixtureSample(3, 3, 0, 256));
    const png::Image rgb = Fixture("rgb8-trns-6.png");
    ASSERT_TRUE(rgb.Transparent);
    EXPECT_EQ(rgb.Transparent->Red, FixtureSample(2, 1, 0, 256));
    EXPECT_EQ(rgb.Transparent->Green, FixtureSample(2, 1, 1, 256));
    EXPECT_EQ(rgb.Transparent->Blue, FixtureSample(2, 1, 2, 256));
}

TEST(PngChunks, ColourProfile) {
    const png::Image image = Fixture("rgba8-17.png");
    ASSERT_TRUE(image.Icc);
    std::vector<std::uint8_t> profile;
    for (int i = 0; i < 300; ++i) {
        // The bytes wrap at 256: i = 36 gives 252 and i = 37 gives 259, stored as 3. Neighbouring
        // bytes differ, so a lost or shifted byte shows.
        profile.push_back(static_cast<std::uint8_t>(7 * i % 256));
    }
    EXPECT_EQ(image.Icc->Profile, profile);
    EXPECT_FALSE(image.Icc->Name.empty());
}

// Every chunk the picture may hold at once, written and read back: none is lost, none changes.
TEST(PngChunks, AllOfThemSurviveTheWriter) {
    png::Image image = Fixture("pal4-20.png");
    image.Gamma = 100000;
    // All eight values differ, so two swapped in writing or reading would be noticed; the unequal
    // sizes 2 and 3 below do the same for the two directions.
    image.Chroma = png::Chromaticities{1, 2, 3, 4, 5, 6, 7, 8};
    image.Icc = png::IccProfile{"Profile", {1, 2, 3, 4, 5}};
    image.Physical = png::PhysicalSize{2, 3, 0};
    // Covers the three kinds of text, the international one both deflated and not, with the
    // language and the translated keyword each left empty once.
    image.Texts = {{png::TextKind::Plain, false, "Title", "one", "", ""},
                   {png::TextKind::Compressed, false, "Comment", std::string(500, 'z'), "", ""},
                   {png::TextKind::International, false, "Author", "\xC3\xA9t\xC3\xA9", "fr", ""},
                   {png::TextKind::International, true, "Description", "long", "", "Beschr"}};
    ExpectSamePngChunks(png::Decode(png::Encode(image)), image);
}

}  // namespace

namespace {

// The types of a PNG file's chunks, in order.
std::vector<std::string> ChunkTypes(const std::vector<std::uint8_t>& file) {
    std::vector<std::string> types;
    // Starts after the 8-byte signature. A chunk is 4 bytes of length, 4 of type, the data and 4
    // of checksum, so 12 bytes besides its data. The condition keeps the reads of length and type
    // inside the file.
    for (std::size_t at = 8; at + 12 <= file.size();) {
        // The length is big-endian and counts the data alone. For IHDR it is 13, so the next chunk
        // starts at 8 + 13 + 12 = 33.
        const std::size_t length = std::size_t{file[at]} << 24 | std::size_t{file[at + 1]} << 16 |
                                   std::size_t{file[at + 2]} << 8 | file[at + 3];
        types.emplace_back(reinterpret_cast<const char*>(&file[at + 4]), 4);
        at += length + 12;
    }
    return types;
}

// Bytes holds the chunk from its length field on, so the type is at offset 4; a chunk of fewer
// than 8 bytes would be read past its end.
std::string TypeOf(const png::CarriedChunk& chunk) {
    return std::string(reinterpret_cast<const char*>(&chunk.Bytes[4]), 4);
}

// A hand-made palette picture with every chunk that stays true when pixels move
// (chunks/make_carried.py), a private chunk that is not safe to copy and a time stamp. The
// modelled chunks are carried too, among the others.
TEST(PngCarriedChunks, AreReadInOrderWithTheirPlaces) {
    const png::Image image = Fixture("chunks/carried.png");
    using enum png::ChunkPlace;
    // Listed in file order, with the place telling on which side of PLTE and IDAT each chunk
    // stood. The time stamp and the private chunk not safe to copy are missing from the list
    // because the reader must not carry them.
    const std::vector<std::pair<std::string, png::ChunkPlace>> expected{
        {"sBIT", BeforePalette}, {"cICP", BeforePalette}, {"mDCV", BeforePalette},
        {"cLLi", BeforePalette}, {"gAMA", BeforePalette}, {"bKGD", BeforePixels},
        {"hIST", BeforePixels},  {"tRNS", BeforePixels},  {"sPLT", BeforePixels},
        {"oFFs", BeforePixels},  {"pCAL", BeforePixels},  {"sCAL", BeforePixels},
        {"eXIf", BeforePixels},  {"prVt", BeforePixels},  {"pHYs", BeforePixels},
        {"laTe", AfterPixels}};
    std::vector<std::pair<std::string, png::ChunkPlace>> carried;
    for (const png::CarriedChunk& chunk : image.Carried) {
        carried.emplace_back(TypeOf(chunk), chunk.Place);
    }
    EXPECT_EQ(carried, expected);
}

TEST(PngCarriedChunks, AreWrittenByteForByteAtTheirPlacesAndTheStaleOnesLeftOut) {
    const std::vector<std::uint8_t> original = ReadBytes(PngFixturePath("chunks/carried.png"));
    const png::Image image = png::Decode(original);
    const std::vector<std::uint8_t> written = png::Encode(image);
    const std::vector<std::string> types = ChunkTypes(written);
    // Gives the index of the first chunk of a type, or types.size() if there is none. That is
    // greater than every real index, so a chunk that was lost fails the "less than" checks below.
    const auto position = [&types](const std::string& type) {
        return std::find(types.begin(), types.end(), type) - types.begin();
    };
    for (const png::CarriedChunk& chunk : image.Carried) {
        SCOPED_TRACE(TypeOf(chunk));
        // Bytes includes length and checksum, so finding them unbroken in the output proves the
        // whole chunk was copied. The search does not tell where it stands, which the switch
        // checks.
        EXPECT_NE(
            std::search(written.begin(), written.end(), chunk.Bytes.begin(), chunk.Bytes.end()),
            written.end());
        const auto at = position(TypeOf(chunk));
        switch (chunk.Place) {
            case png::ChunkPlace::BeforePalette:
                EXPECT_LT(at, position("PLTE"));
                break;
            case png::ChunkPlace::BeforePixels:
                EXPECT_GT(at, position("PLTE"));
                EXPECT_LT(at, position("IDAT"));
                break;
            case png::ChunkPlace::AfterPixels:
                EXPECT_GT(at, position("IDAT"));
                EXPECT_LT(at, position("IEND"));
                break;
        }
    }
    // An index equal to the number of chunks means absent. The time stamp would no longer be true
    // of a rewritten file, and the capital last letter of unSF marks a chunk that must not be
    // copied by a program that does not know it once the picture has changed.
    EXPECT_EQ(position("tIME"), static_cast<std::ptrdiff_t>(types.size()));
    EXPECT_EQ(position("unSF"), static_cast<std::ptrdiff_t>(types.size()));
    // Read back, they are the same chunks in the same order.
    EXPECT_EQ(png::Decode(written).Carried, image.Carried);
}

}  // namespace
