#include <cstdlib>
#include <memory>
#include <vector>

#include "formats/png/PngCarriedChunks.h"
#include "formats/png/PngChecks.h"
#include "formats/png/PngChunks.h"
#include "formats/png/PngContext.h"
#include "formats/png/PngImage.h"
#include "formats/png/PngRows.h"

namespace png {
namespace {

constexpr const char* kEncoding = "encode the PNG file";

struct BufferFree {
    void operator()(void* buffer) const { std::free(buffer); }
};

spng_ihdr HeaderOf(const Image& image) {
    spng_ihdr ihdr{};
    ihdr.width = image.Width;
    ihdr.height = image.Height;
    ihdr.bit_depth = image.BitDepth;
    ihdr.color_type = static_cast<std::uint8_t>(image.Colour);
    ihdr.interlace_method = SPNG_INTERLACE_NONE;
    return ihdr;
}

void EncodeRows(spng_ctx* encoder, const Image& image) {
    if (image.BitDepth >= 8) {
        detail::Check(spng_encode_image(encoder, image.Pixels.data(), image.Pixels.size(),
                                        SPNG_FMT_RAW, SPNG_ENCODE_FINALIZE),
                      kEncoding);
        return;
    }
    std::vector<std::uint8_t> rows =
        detail::PackRows(image.Pixels, image.Width, image.Height, image.BitDepth);
    detail::Check(
        spng_encode_image(encoder, rows.data(), rows.size(), SPNG_FMT_RAW, SPNG_ENCODE_FINALIZE),
        kEncoding);
}

std::vector<std::uint8_t> TakeBuffer(spng_ctx* encoder) {
    std::size_t length = 0;
    int result = SPNG_OK;
    const std::unique_ptr<void, BufferFree> buffer(spng_get_png_buffer(encoder, &length, &result));
    detail::Check(result, kEncoding);
    const auto* bytes = static_cast<const std::uint8_t*>(buffer.get());
    return std::vector<std::uint8_t>(bytes, bytes + length);
}

}  // namespace

std::vector<std::uint8_t> Encode(const Image& image) {
    detail::CheckEncodable(image);
    const detail::Context context = detail::NewContext(SPNG_CTX_ENCODER);
    spng_ctx* encoder = context.get();
    detail::Check(spng_set_option(encoder, SPNG_ENCODE_TO_BUFFER, 1), kEncoding);
    spng_ihdr ihdr = HeaderOf(image);
    detail::Check(spng_set_ihdr(encoder, &ihdr), kEncoding);
    detail::WritePalette(encoder, image);
    const bool asRead = detail::ModelledChunksAsRead(image);
    detail::ChunkPointers pointers;
    if (!asRead) {
        detail::WriteModelledChunks(encoder, image, pointers);
    }
    EncodeRows(encoder, image);
    return detail::WithCarriedChunks(TakeBuffer(encoder), image.Carried, asRead);
}

}  // namespace png
