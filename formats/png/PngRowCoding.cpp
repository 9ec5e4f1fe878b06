#include "formats/png/PngRowCoding.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <vector>

#include "formats/png/PngChunks.h"
#include "formats/png/PngContext.h"

namespace png::detail {
namespace {

constexpr const char* kJudging = "choose how to encode the PNG file";
constexpr const char* kEncoding = "encode the PNG file";

// A few bands of 16 KiB, enough for the filters to see rows above and deflate to find what
// repeats, at a few per cent of the time the picture takes to encode. Rows longer than 64 KiB
// are sampled on their left part.
constexpr std::uint32_t kBands = 4;
constexpr std::size_t kBandBytes = std::size_t{16} << 10;
constexpr std::size_t kMostSampleRowBytes = std::size_t{64} << 10;

// Bands of rows taken from the picture, one under the other, as a picture of their own.
struct Sample {
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    std::vector<std::uint8_t> Rows;
};

Sample SampleOf(const Image& image, const FileRows& rows) {
    const std::uint64_t bitsPerPixel =
        static_cast<std::uint64_t>(SamplesPerPixel(image.Colour)) * image.BitDepth;
    Sample sample;
    // At least 8 pixels, so that a sampled row below 8 bits ends on a whole byte.
    sample.Width = static_cast<std::uint32_t>(std::min<std::uint64_t>(
        image.Width, std::max<std::uint64_t>(8, kMostSampleRowBytes * 8 / bitsPerPixel)));
    const std::size_t rowBytes = (sample.Width * bitsPerPixel + 7) / 8;
    const auto bandRows = static_cast<std::uint32_t>(
        std::clamp<std::size_t>((kBandBytes + rowBytes - 1) / rowBytes, 1, image.Height));
    const std::uint32_t bands = std::clamp<std::uint32_t>(image.Height / bandRows, 1, kBands);
    sample.Height = bands * bandRows;
    sample.Rows.reserve(rowBytes * sample.Height);
    for (std::uint32_t band = 0; band < bands; ++band) {
        const std::uint64_t first =
            std::uint64_t{image.Height - bandRows} * band / std::max<std::uint32_t>(bands - 1, 1);
        for (std::uint64_t y = first; y < first + bandRows; ++y) {
            const std::uint8_t* row = rows.Data + y * rows.RowBytes;
            sample.Rows.insert(sample.Rows.end(), row, row + rowBytes);
        }
    }
    return sample;
}

struct BufferFree {
    void operator()(void* buffer) const { std::free(buffer); }
};

// Quickest first.
constexpr RowCoding kEveryCoding[] = {
    RowCoding::UnfilteredHuffmanOnly, RowCoding::UnfilteredFastestMatching,
    RowCoding::SubOrAverageHuffmanOnly, RowCoding::FilteredHuffmanOnly, RowCoding::Filtered};

// How much larger than the smallest a quicker way's file may be, in hundredths.
constexpr std::size_t kWorthPercent = 1;

// The bytes of the PNG file the library writes for the sample, one of the ways.
std::size_t EncodedBytes(const Image& image, const Sample& sample, RowCoding coding) {
    const Context context = NewContext(SPNG_CTX_ENCODER);
    spng_ctx* encoder = context.get();
    Check(spng_set_option(encoder, SPNG_ENCODE_TO_BUFFER, 1), kJudging);
    SetRowCoding(encoder, coding);
    spng_ihdr ihdr{};
    ihdr.width = sample.Width;
    ihdr.height = sample.Height;
    ihdr.bit_depth = image.BitDepth;
    ihdr.color_type = static_cast<std::uint8_t>(image.Colour);
    Check(spng_set_ihdr(encoder, &ihdr), kJudging);
    WritePalette(encoder, image);
    Check(spng_encode_image(encoder, sample.Rows.data(), sample.Rows.size(), SPNG_FMT_RAW,
                            SPNG_ENCODE_FINALIZE),
          kJudging);
    std::size_t length = 0;
    int result = SPNG_OK;
    const std::unique_ptr<void, BufferFree> buffer(spng_get_png_buffer(encoder, &length, &result));
    Check(result, kJudging);
    return length;
}

}  // namespace

void SetRowCoding(spng_ctx* encoder, RowCoding coding) {
    if (coding == RowCoding::Filtered) {
        return;
    }
    if (coding == RowCoding::SubOrAverageHuffmanOnly) {
        Check(spng_set_option(encoder, SPNG_FILTER_CHOICE,
                              SPNG_FILTER_CHOICE_SUB | SPNG_FILTER_CHOICE_AVG),
              kEncoding);
    } else if (coding != RowCoding::FilteredHuffmanOnly) {
        Check(spng_set_option(encoder, SPNG_FILTER_CHOICE, SPNG_DISABLE_FILTERING), kEncoding);
        Check(spng_set_option(encoder, SPNG_IMG_COMPRESSION_LEVEL, Z_BEST_SPEED), kEncoding);
    }
    Check(spng_set_option(
              encoder, SPNG_IMG_COMPRESSION_STRATEGY,
              coding == RowCoding::UnfilteredFastestMatching ? Z_DEFAULT_STRATEGY : Z_HUFFMAN_ONLY),
          kEncoding);
}

RowCoding QuickestSmallRowCoding(const Image& image, const FileRows& rows) {
    const Sample sample = SampleOf(image, rows);
    std::array<std::size_t, std::size(kEveryCoding)> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = EncodedBytes(image, sample, kEveryCoding[i]);
    }
    const std::size_t smallest = *std::min_element(bytes.begin(), bytes.end());
    std::size_t quickest = 0;
    while (100 * bytes[quickest] > (100 + kWorthPercent) * smallest) {
        ++quickest;
    }
    return kEveryCoding[quickest];
}

}  // namespace png::detail
