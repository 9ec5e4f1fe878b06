// How a picture's rows are written (PngRowCoding), on pictures ImageMagick made, as they are and
// with their pixels moved: the quickest of the ways that make the smallest files, the library's
// filters followed by its own deflate or by Huffman coding alone, or no filter and zlib in slices;
// on these pictures never larger than the library's own way, and moved, never larger than rows
// unfiltered at zlib's default level, as libpng and vips write them. And read by ImageMagick
// (libpng) pixel for pixel.
#include <gtest/gtest.h>
#include <spng.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/permutation/ShearPermutation.h"
#include "formats/PictureMove.h"
#include "formats/png/PngImage.h"
#include "formats/png/PngRowCoding.h"
#include "formats/png/PngUnfilteredPixels.h"
#include "tests/support/FileBytes.h"
#include "tests/support/PngChunkFiles.h"
#include "tests/support/PngFixtures.h"
#include "tests/support/ScratchFolder.h"

namespace {

using png::detail::RowCoding;
using png::detail::UnfilteredDeflate;

struct CodingCase {
    const char* Name;
    const char* File;  // under tests/data/png, 8-bit RGB
    std::uint64_t Steps;
    RowCoding Coding;
};

void PrintTo(const CodingCase& coding, std::ostream* out) {
    *out << coding.Name;
}

const CodingCase kCases[] = {
    {"PlasmaAsItIs", "moved/plasma-rgb8.png", 0, RowCoding::FilteredHuffmanOnly},
    {"GrainAsItIs", "moved/grainy-rgb8.png", 0, RowCoding::SubOrAverageHuffmanOnly},
    {"PlasmaMoved", "moved/plasma-rgb8.png", 20, RowCoding::UnfilteredHuffmanOnly},
    {"RingsAsTheyAre", "moved/radial-rgb8.png", 0, RowCoding::Filtered},
    {"RingsMoved", "moved/radial-rgb8.png", 100, RowCoding::UnfilteredFastestMatching},
};

png::Image Picture(const CodingCase& coding) {
    png::Image image = png::Decode(ReadBytes(PngFixturePath(coding.File)));
    if (coding.Steps > 0) {
        formats::MovePixels(image,
                            engine::ShearPermutation(image.Width, image.Height, {}, coding.Steps));
    }
    return image;
}

// The data of every IDAT chunk, one after the other: the zlib stream.
std::vector<std::uint8_t> PixelStream(const std::vector<std::uint8_t>& file) {
    std::vector<std::uint8_t> stream;
    for (const PngChunk& chunk : PngChunksOf(file)) {
        if (chunk.Type == "IDAT") {
            stream.insert(stream.end(), chunk.Data.begin(), chunk.Data.end());
        }
    }
    return stream;
}

// What the IDAT chunks take in the file, their lengths, types and checksums included.
std::size_t PixelChunkBytes(const std::vector<std::uint8_t>& file) {
    std::size_t bytes = 0;
    for (const PngChunk& chunk : PngChunksOf(file)) {
        bytes += chunk.Type == "IDAT" ? chunk.Data.size() + 12 : 0;
    }
    return bytes;
}

struct BufferFree {
    void operator()(void* buffer) const { std::free(buffer); }
};

// How the test asks the library to write a picture.
enum class LibraryWay {
    OwnFilters,
    OwnFiltersHuffmanOnly,
    SubOrAverageHuffmanOnly,
    UnfilteredDefaultLevel
};

// The file the library writes for the picture's pixels alone: with the filters it chooses and its
// own deflate or Huffman coding alone, with Sub or Average and Huffman coding alone, or with no
// filter at zlib's default level and strategy.
std::vector<std::uint8_t> LibraryFile(const png::Image& image, LibraryWay way) {
    std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> context(spng_ctx_new(SPNG_CTX_ENCODER),
                                                           spng_ctx_free);
    spng_ctx* encoder = context.get();
    spng_set_option(encoder, SPNG_ENCODE_TO_BUFFER, 1);
    if (way == LibraryWay::OwnFiltersHuffmanOnly) {
        spng_set_option(encoder, SPNG_IMG_COMPRESSION_STRATEGY, Z_HUFFMAN_ONLY);
    } else if (way == LibraryWay::SubOrAverageHuffmanOnly) {
        spng_set_option(encoder, SPNG_FILTER_CHOICE,
                        SPNG_FILTER_CHOICE_SUB | SPNG_FILTER_CHOICE_AVG);
        spng_set_option(encoder, SPNG_IMG_COMPRESSION_STRATEGY, Z_HUFFMAN_ONLY);
    } else if (way == LibraryWay::UnfilteredDefaultLevel) {
        spng_set_option(encoder, SPNG_FILTER_CHOICE, SPNG_DISABLE_FILTERING);
        spng_set_option(encoder, SPNG_IMG_COMPRESSION_LEVEL, Z_DEFAULT_COMPRESSION);
        spng_set_option(encoder, SPNG_IMG_COMPRESSION_STRATEGY, Z_DEFAULT_STRATEGY);
    }
    spng_ihdr ihdr{image.Width, image.Height, 8, SPNG_COLOR_TYPE_TRUECOLOR, 0, 0, 0};
    EXPECT_EQ(spng_set_ihdr(encoder, &ihdr), SPNG_OK);
    EXPECT_EQ(spng_encode_image(encoder, image.Pixels.data(), image.Pixels.size(), SPNG_FMT_RAW,
                                SPNG_ENCODE_FINALIZE),
              SPNG_OK);
    std::size_t length = 0;
    int result = SPNG_OK;
    const std::unique_ptr<void, BufferFree> buffer(spng_get_png_buffer(encoder, &length, &result));
    EXPECT_EQ(result, SPNG_OK);
    const auto* bytes = static_cast<const std::uint8_t*>(buffer.get());
    return {bytes, bytes + length};
}

// The IDAT chunks of the picture's rows written unfiltered, `way`, behind a stand-in signature.
std::vector<std::uint8_t> UnfilteredFile(const png::Image& image, UnfilteredDeflate way) {
    std::vector<std::uint8_t> file(8);
    png::detail::AppendUnfilteredPixels(file, {image.Pixels.data(), 3 * image.Width, image.Height},
                                        way, 1);
    return file;
}

class RowCodingOf : public testing::TestWithParam<CodingCase> {};

// The file the case's way writes, as the test makes it.
std::vector<std::uint8_t> ExpectedFile(const png::Image& image, RowCoding coding) {
    switch (coding) {
        case RowCoding::UnfilteredHuffmanOnly:
            return UnfilteredFile(image, UnfilteredDeflate::HuffmanOnly);
        case RowCoding::UnfilteredFastestMatching:
            return UnfilteredFile(image, UnfilteredDeflate::FastestMatching);
        case RowCoding::SubOrAverageHuffmanOnly:
            return LibraryFile(image, LibraryWay::SubOrAverageHuffmanOnly);
        case RowCoding::FilteredHuffmanOnly:
            return LibraryFile(image, LibraryWay::OwnFiltersHuffmanOnly);
        case RowCoding::Filtered:
            break;
    }
    return LibraryFile(image, LibraryWay::OwnFilters);
}

TEST_P(RowCodingOf, WritesTheWayThatMakesTheSmallestFile) {
    const png::Image image = Picture(GetParam());
    const std::vector<std::uint8_t> written = png::Encode(image, 2);
    EXPECT_TRUE(PixelStream(written) == PixelStream(ExpectedFile(image, GetParam().Coding)));
    EXPECT_LE(PixelChunkBytes(written),
              PixelChunkBytes(LibraryFile(image, LibraryWay::OwnFilters)));
    if (GetParam().Steps > 0) {
        EXPECT_LE(PixelChunkBytes(written),
                  PixelChunkBytes(LibraryFile(image, LibraryWay::UnfilteredDefaultLevel)));
    }
    EXPECT_TRUE(png::Encode(image, 1) == written);
}

// The picture as ImageMagick's convert reads it, as raw 8-bit RGB, or nothing if it cannot.
std::optional<std::vector<std::uint8_t>> ReadWithImageMagick(const std::string& path) {
    const std::string command = "convert 'png:" + path + "' -depth 8 rgb:- 2>/dev/null";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> rgb;
    std::uint8_t buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        rgb.insert(rgb.end(), buffer, buffer + n);
    }
    if (pclose(pipe) != 0 || rgb.empty()) {
        return std::nullopt;
    }
    return rgb;
}

TEST_P(RowCodingOf, ImageMagickReadsEveryPixel) {
    if (std::system("command -v convert > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "ImageMagick is not installed";
    }
    const png::Image image = Picture(GetParam());
    const ScratchFolder folder;
    WriteBytes(folder.File("written.png"), png::Encode(image, 2));
    const auto rgb = ReadWithImageMagick(folder.File("written.png"));
    ASSERT_TRUE(rgb.has_value()) << "ImageMagick does not read the file";
    EXPECT_TRUE(*rgb == image.Pixels);
}

INSTANTIATE_TEST_SUITE_P(MovedOrNot, RowCodingOf, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
