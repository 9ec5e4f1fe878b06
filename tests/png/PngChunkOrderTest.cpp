// A PNG file written back keeps every chunk it carries, modelled or not, byte for byte and where it
// stood among all the others, whatever order its writer chose: files by ImageMagick, Pillow and by
// hand, their pixels moved or not, one step at a time through a whole period. A field changed
// after reading is written from the field instead, once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/permutation/ShearPeriod.h"
#include "engine/permutation/ShearPermutation.h"
#include "formats/PictureMove.h"
#include "formats/png/PngImage.h"
#include "tests/support/FileBytes.h"
#include "tests/support/PngAssertions.h"
#include "tests/support/PngChunkFiles.h"
#include "tests/support/PngFixtures.h"

namespace {

std::vector<std::uint8_t> FixtureFile(const ChunkOrderFixture& fixture) {
    return ReadBytes(PngFixturePath(fixture.File));
}

class PngChunkOrder : public testing::TestWithParam<ChunkOrderFixture> {};

TEST_P(PngChunkOrder, WrittenBackEveryChunkKeepsItsBytesAndPlace) {
    const std::vector<std::uint8_t> input = FixtureFile(GetParam());
    for (const std::string& type : GetParam().Dropped) {
        ASSERT_NE(WithoutTypes(PngChunksOf(input), {type}), PngChunksOf(input))
            << "the fixture has no " << type << " to leave out";
    }
    const png::Image image = png::Decode(input);
    const std::vector<std::uint8_t> written = png::Encode(image);
    EXPECT_EQ(PngChunksButPixels(written), ChunksWrittenBack(GetParam()));
    ExpectSamePng(png::Decode(written), image);
}

TEST_P(PngChunkOrder, MovedStepByStepThroughAPeriodTheFileComesBack) {
    const std::vector<std::uint8_t> input = FixtureFile(GetParam());
    const png::Image original = png::Decode(input);
    const std::vector<PngChunk> expected = ChunksWrittenBack(GetParam());
    const std::optional<std::uint64_t> period =
        engine::ShearPeriod(original.Width, original.Height, {}).ToUint64();
    ASSERT_TRUE(period);
    ASSERT_GT(*period, 1u);
    const engine::ShearPermutation oneStep(original.Width, original.Height, {}, 1);

    // Each step read from the file the step before wrote, as a run of the program would.
    std::vector<std::uint8_t> file = input;
    for (std::uint64_t step = 1; step <= *period; ++step) {
        png::Image image = png::Decode(file);
        formats::MovePixels(image, oneStep);
        file = png::Encode(image);
        ASSERT_EQ(PngChunksButPixels(file), expected) << "after step " << step;
    }
    EXPECT_EQ(png::Decode(file).Pixels, original.Pixels);
    EXPECT_EQ(file, png::Encode(original));
}

INSTANTIATE_TEST_SUITE_P(OtherWriters, PngChunkOrder, testing::ValuesIn(ChunkOrderFixtures()),
                         [](const auto& info) { return ChunkOrderCaseName(info.param); });

// A field of a picture read from a file, changed before it is written.
struct FieldChange {
    const char* Name;
    std::function<void(png::Image&)> Change;
};

void PrintTo(const FieldChange& change, std::ostream* out) {
    *out << change.Name;
}

class PngChangedField : public testing::TestWithParam<FieldChange> {};

// The chunks the file carries that the library does not model stay as they were; the modelled
// ones say what the fields say now, each single chunk once.
TEST_P(PngChangedField, IsWrittenFromTheFieldAndTheOtherChunksStay) {
    const std::vector<std::uint8_t> input =
        ReadBytes(PngFixturePath("chunks/reordered-palette.png"));
    png::Image image = png::Decode(input);
    GetParam().Change(image);
    const std::vector<std::uint8_t> written = png::Encode(image);

    ExpectSamePng(png::Decode(written), image);
    const std::vector<PngChunk> chunks = PngChunksOf(written);
    for (const char* single : {"tRNS", "gAMA", "cHRM", "sRGB", "iCCP", "pHYs"}) {
        EXPECT_LE(std::count_if(chunks.begin(), chunks.end(),
                                [single](const PngChunk& chunk) { return chunk.Type == single; }),
                  1)
            << single;
    }
    const std::vector<std::string> modelledAndPixels{"IHDR", "PLTE", "IDAT", "IEND", "tRNS",
                                                     "gAMA", "cHRM", "sRGB", "iCCP", "pHYs",
                                                     "tEXt", "zTXt", "iTXt", "tIME", "unSF"};
    EXPECT_EQ(WithoutTypes(chunks, modelledAndPixels),
              WithoutTypes(PngChunksOf(input), modelledAndPixels));
}

INSTANTIATE_TEST_SUITE_P(
    Fields, PngChangedField,
    testing::Values(
        FieldChange{"Gamma", [](png::Image& image) { image.Gamma = 100000; }},
        FieldChange{"ProfileRemoved", [](png::Image& image) { image.Icc.reset(); }},
        FieldChange{
            "TextAdded",
            [](png::Image& image) {
                image.Texts.push_back({png::TextKind::Plain, false, "Added", "new", "", ""});
            }},
        FieldChange{"Transparency",
                    [](png::Image& image) {
                        image.Transparent->PaletteAlpha = {1, 2};
                    }},
        FieldChange{"StandardColoursAdded", [](png::Image& image) { image.SrgbIntent = 3; }}),
    [](const auto& info) { return std::string(info.param.Name); });

// Which of two pHYs the library takes is its own affair: the picture is written from its fields,
// with the size the library read, once, and the chunks it does not model stay as they were.
TEST(PngTwoChunksOfAKind, AreWrittenOnceFromTheFieldTheLibraryFilled) {
    const std::vector<std::uint8_t> input = ReadBytes(PngFixturePath("chunks/twice-phys.png"));
    const png::Image image = png::Decode(input);
    ASSERT_EQ(image.Physical, (png::PhysicalSize{3780, 3780, 1}));
    const std::vector<std::uint8_t> written = png::Encode(image);

    ExpectSamePng(png::Decode(written), image);
    const std::vector<PngChunk> physical =
        WithoutTypes(PngChunksOf(written), {"IHDR", "IDAT", "IEND", "tEXt", "prVt"});
    ASSERT_EQ(physical.size(), 1u);
    EXPECT_EQ(physical[0], PngChunksOf(input)[2]);
    EXPECT_EQ(WithoutTypes(PngChunksOf(written), {"IHDR", "IDAT", "IEND", "pHYs"}),
              WithoutTypes(PngChunksOf(input), {"IHDR", "IDAT", "IEND", "pHYs"}));
}

}  // namespace
