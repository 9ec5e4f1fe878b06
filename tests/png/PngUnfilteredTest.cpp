// Rows written unfiltered (PngUnfilteredPixels), at every colour type and depth, either way of
// deflating them: the slices, deflated on any number of threads, make one zlib stream that zlib
// inflates whole, checksum and all, into every row behind a filter byte of 0, one IDAT chunk a
// slice, and the codec reads back every pixel.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/png/PngImage.h"
#include "formats/png/PngRows.h"
#include "formats/png/PngUnfilteredPixels.h"
#include "tests/support/FileBytes.h"
#include "tests/support/PngChunkFiles.h"
#include "tests/support/PngFixtures.h"

namespace {

using png::detail::UnfilteredDeflate;

struct UnfilteredCase {
    PngFixture Fixture;
    UnfilteredDeflate Way;
};

void PrintTo(const UnfilteredCase& unfiltered, std::ostream* out) {
    *out << unfiltered.Fixture.File
         << (unfiltered.Way == UnfilteredDeflate::HuffmanOnly ? " huffman" : " matching");
}

std::vector<UnfilteredCase> Cases() {
    std::vector<UnfilteredCase> cases;
    for (const PngFixture& fixture : PngFixtures()) {
        if (!fixture.Interlaced) {  // written without interlacing, they repeat the others
            cases.push_back({fixture, UnfilteredDeflate::HuffmanOnly});
            cases.push_back({fixture, UnfilteredDeflate::FastestMatching});
        }
    }
    return cases;
}

constexpr std::uint32_t kWidth = 301;

std::size_t RowBytes(const png::Image& image) {
    return (std::size_t{image.Width} * png::SamplesPerPixel(image.Colour) * image.BitDepth + 7) / 8;
}

// A picture of the fixture's colour type, depth and palette whose stream of rows takes two
// slices and part of a third, no slice ending on a row's end, its pixels as varied as the depth
// and the palette allow.
png::Image TallPicture(const PngFixture& fixture) {
    png::Image image = png::Decode(ReadBytes(PngFixturePath(fixture.File)));
    image.Width = kWidth;
    image.Height = static_cast<std::uint32_t>(5 * png::detail::kUnfilteredSliceBytes / 2 /
                                              (RowBytes(image) + 1));
    const unsigned limit = image.Colour == png::ColourType::Palette
                               ? static_cast<unsigned>(image.Palette.size())
                           : image.BitDepth >= 8 ? 256u
                                                 : 1u << image.BitDepth;
    image.Pixels.resize(std::size_t{image.Width} * image.Height *
                        static_cast<std::size_t>(png::BytesPerPixel(image)));
    for (std::size_t i = 0; i < image.Pixels.size(); ++i) {
        image.Pixels[i] = static_cast<std::uint8_t>((i * 2654435761u >> 7) % limit);
    }
    return image;
}

// The rows as the file holds them before filtering.
std::vector<std::uint8_t> FileRowsOf(const png::Image& image) {
    return image.BitDepth >= 8
               ? image.Pixels
               : png::detail::PackRows(image.Pixels, image.Width, image.Height, image.BitDepth);
}

// The chunks the codec writes before the pixels, then the rows written unfiltered, then IEND.
std::vector<std::uint8_t> WrittenUnfiltered(const png::Image& image, UnfilteredDeflate way,
                                            unsigned threads) {
    const std::vector<std::uint8_t> encoded = png::Encode(image);
    std::size_t head = 8;
    for (const PngChunk& chunk : PngChunksOf(encoded)) {
        if (chunk.Type == "IDAT") {
            break;
        }
        head += chunk.Data.size() + 12;
    }
    std::vector<std::uint8_t> file(encoded.begin(),
                                   encoded.begin() + static_cast<std::ptrdiff_t>(head));
    const std::vector<std::uint8_t> rows = FileRowsOf(image);
    png::detail::AppendUnfilteredPixels(file, {rows.data(), RowBytes(image), image.Height}, way,
                                        threads);
    png::detail::AppendEnd(file);
    return file;
}

std::vector<PngChunk> Idats(const std::vector<std::uint8_t>& file) {
    std::vector<PngChunk> chunks = PngChunksOf(file);
    std::erase_if(chunks, [](const PngChunk& chunk) { return chunk.Type != "IDAT"; });
    return chunks;
}

class UnfilteredRows : public testing::TestWithParam<UnfilteredCase> {};

TEST_P(UnfilteredRows, InflateToEveryRowBehindFilterTypeNone) {
    const png::Image image = TallPicture(GetParam().Fixture);
    const std::vector<std::uint8_t> file = WrittenUnfiltered(image, GetParam().Way, 2);

    const std::vector<PngChunk> idats = Idats(file);
    std::vector<std::uint8_t> stream;
    for (const PngChunk& idat : idats) {
        stream.insert(stream.end(), idat.Data.begin(), idat.Data.end());
    }
    const std::vector<std::uint8_t> rows = FileRowsOf(image);
    const std::size_t rowBytes = RowBytes(image);
    std::vector<std::uint8_t> expected;
    for (std::size_t y = 0; y < image.Height; ++y) {
        expected.push_back(0);
        expected.insert(expected.end(), rows.begin() + static_cast<std::ptrdiff_t>(y * rowBytes),
                        rows.begin() + static_cast<std::ptrdiff_t>((y + 1) * rowBytes));
    }
    EXPECT_EQ(idats.size(), 3u);
    std::vector<std::uint8_t> inflated(expected.size() + 1);
    uLongf length = inflated.size();
    ASSERT_EQ(uncompress(inflated.data(), &length, stream.data(), stream.size()), Z_OK);
    inflated.resize(length);
    EXPECT_TRUE(inflated == expected);
}

TEST_P(UnfilteredRows, ReadBackAsTheyWere) {
    const png::Image image = TallPicture(GetParam().Fixture);
    const png::Image read = png::Decode(WrittenUnfiltered(image, GetParam().Way, 2));
    EXPECT_EQ(read.Width, image.Width);
    EXPECT_EQ(read.Height, image.Height);
    EXPECT_TRUE(read.Pixels == image.Pixels);
}

TEST_P(UnfilteredRows, AreTheSameBytesForAnyNumberOfThreads) {
    const png::Image image = TallPicture(GetParam().Fixture);
    const std::vector<std::uint8_t> one = WrittenUnfiltered(image, GetParam().Way, 1);
    EXPECT_TRUE(WrittenUnfiltered(image, GetParam().Way, 2) == one);
    EXPECT_TRUE(WrittenUnfiltered(image, GetParam().Way, 3) == one);
}

INSTANTIATE_TEST_SUITE_P(
    AllColourTypes, UnfilteredRows, testing::ValuesIn(Cases()), [](const auto& info) {
        return PngCaseName(info.param.Fixture) +
               (info.param.Way == UnfilteredDeflate::HuffmanOnly ? "_huffman" : "_matching");
    });

}  // namespace
