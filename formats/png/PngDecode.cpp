#include <string>
#include <utility>
#include <vector>

#include "formats/png/PngChecks.h"
#include "formats/png/PngChunks.h"
#include "formats/png/PngContext.h"
#include "formats/png/PngErrors.h"
#include "formats/png/PngImage.h"
#include "formats/png/PngRows.h"

namespace png {
namespace {

constexpr const char* kDecoding = "decode the PNG file";

// What the chunks other than the pixels may take: a large ICC profile is about a megabyte, and
// text rarely comes near it. A file that claims more, or inflates a small chunk into more, is
// refused before the memory is spent.
constexpr std::size_t kChunkBytes = std::size_t{16} << 20;
constexpr std::size_t kAllChunksBytes = std::size_t{64} << 20;

// Deflate shrinks data at most about 1032 times. A file too short to hold the rows its header
// claims, even at that rate, is refused before a buffer of that size is asked for: a file of a
// few bytes would otherwise cost a gigabyte before its end showed.
constexpr std::uint64_t kMostDeflateShrinks = 1032;

void CheckFileCanHoldRows(std::size_t fileBytes, std::size_t rowBytes) {
    if (std::uint64_t{fileBytes} * kMostDeflateShrinks < rowBytes) {
        throw Error("Cannot decode the PNG file: it is too short to hold the " +
                    std::to_string(rowBytes) + " bytes of pixels its header claims.");
    }
}

// The pixels as the file stores them: packed rows for depths under 8 bits, big-endian samples.
std::vector<std::uint8_t> DecodeRows(spng_ctx* decoder, std::size_t fileBytes) {
    std::size_t bytes = 0;
    detail::Check(spng_decoded_image_size(decoder, SPNG_FMT_RAW, &bytes), kDecoding);
    CheckFileCanHoldRows(fileBytes, bytes);
    std::vector<std::uint8_t> rows(bytes);
    detail::Check(spng_decode_image(decoder, rows.data(), rows.size(), SPNG_FMT_RAW, 0), kDecoding);
    return rows;
}

}  // namespace

Image Decode(std::span<const std::uint8_t> file, std::uint64_t maxPixels) {
    // The size is refused from the header before the library allocates anything for the rows.
    return Decode(file, ReadHeaders(file, maxPixels));
}

Image Decode(std::span<const std::uint8_t> file, const HeaderSummary& headers) {
    const detail::Context context = detail::NewContext(0);
    spng_ctx* decoder = context.get();
    detail::Check(spng_set_png_buffer(decoder, file.data(), file.size()), kDecoding);
    detail::Check(spng_set_chunk_limits(decoder, kChunkBytes, kAllChunksBytes), kDecoding);

    Image image;
    image.Width = headers.Width;
    image.Height = headers.Height;
    image.BitDepth = headers.BitDepth;
    image.Colour = headers.Colour;
    std::vector<std::uint8_t> rows = DecodeRows(decoder, file.size());
    image.Pixels = image.BitDepth < 8
                       ? detail::UnpackRows(rows, image.Width, image.Height, image.BitDepth)
                       : std::move(rows);
    detail::ReadChunks(decoder, image);
    if (const std::string fault = detail::PaletteIndexFault(image); !fault.empty()) {
        throw Error(fault);
    }
    return image;
}

}  // namespace png
