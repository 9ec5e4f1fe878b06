#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "formats/png/PngCarriedChunks.h"
#include "formats/png/PngChecks.h"
#include "formats/png/PngChunks.h"
#include "formats/png/PngContext.h"
#include "formats/png/PngErrors.h"
#include "formats/png/PngImage.h"
#include "formats/png/PngRows.h"
#include "support/LargePages.h"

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

// The pixels as Image::Pixels holds them, decoded straight into its buffer: a depth under 8 bits
// arrives packed at the buffer's start and is spread over it in place, every depth else arrives
// as it is kept (big-endian samples).
std::vector<std::uint8_t> DecodePixels(spng_ctx* decoder, const HeaderSummary& headers,
                                       std::size_t fileBytes) {
    std::size_t rowsBytes = 0;
    detail::Check(spng_decoded_image_size(decoder, SPNG_FMT_RAW, &rowsBytes), kDecoding);
    CheckFileCanHoldRows(fileBytes, rowsBytes);
    const std::size_t pixelsBytes =
        std::size_t{headers.Width} * headers.Height *
        static_cast<std::size_t>(BytesPerPixel(headers.Colour, headers.BitDepth));
    // Advised before it is first written: faulting a picture in 4 KiB pages costs more than
    // decoding it.
    std::vector<std::uint8_t> pixels;
    pixels.reserve(std::max(rowsBytes, pixelsBytes));
    AdviseLargePages(pixels.data(), pixels.capacity());
    pixels.resize(pixels.capacity());
    detail::Check(spng_decode_image(decoder, pixels.data(), pixels.size(), SPNG_FMT_RAW, 0),
                  kDecoding);
    if (headers.BitDepth < 8) {
        detail::UnpackRowsInPlace(pixels, headers.Width, headers.Height, headers.BitDepth);
    }
    return pixels;
}

// The library would give the first frame alone: scrambling it and writing the file would lose
// the animation.
void RefuseAnimation(std::span<const std::uint8_t> file) {
    if (const std::uint32_t frames = detail::AnimationFrames(file); frames > 0) {
        throw Error("The PNG file is an animation of " + std::to_string(frames) +
                    (frames == 1 ? " frame" : " frames") +
                    " (APNG); Torvelle takes still pictures only, and would keep its first frame "
                    "and lose the others.");
    }
}

}  // namespace

Image Decode(std::span<const std::uint8_t> file, std::uint64_t maxPixels) {
    // The size is refused from the header before the library allocates anything for the rows.
    return Decode(file, ReadHeaders(file, maxPixels));
}

Image Decode(std::span<const std::uint8_t> file, const HeaderSummary& headers) {
    RefuseAnimation(file);
    const detail::Context context = detail::NewContext(0);
    spng_ctx* decoder = context.get();
    detail::Check(spng_set_png_buffer(decoder, file.data(), file.size()), kDecoding);
    detail::Check(spng_set_chunk_limits(decoder, kChunkBytes, kAllChunksBytes), kDecoding);

    Image image;
    image.Width = headers.Width;
    image.Height = headers.Height;
    image.BitDepth = headers.BitDepth;
    image.Colour = headers.Colour;
    image.Pixels = DecodePixels(decoder, headers, file.size());
    detail::ReadChunks(decoder, image);
    image.Carried = detail::CarriedChunksOf(file);
    if (detail::KeepModelledChunksTheLibraryTook(image)) {
        image.AsRead = static_cast<const ModelledChunks&>(image);
    }
    if (const std::string fault = detail::PaletteIndexFault(image); !fault.empty()) {
        throw Error(fault);
    }
    return image;
}

}  // namespace png
