#include <cstddef>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "formats/png/PngCarriedChunks.h"
#include "formats/png/PngChecks.h"
#include "formats/png/PngChunks.h"
#include "formats/png/PngContext.h"
#include "formats/png/PngImage.h"
#include "formats/png/PngRowCoding.h"
#include "formats/png/PngRows.h"
#include "formats/png/PngUnfilteredPixels.h"

namespace png {
namespace {

constexpr const char* kEncoding = "encode the PNG file";

// Where the library's output goes: straight onto the end of the file being built, so that the
// file is never copied whole and grows without the library's own buffer beside it.
struct FileSink {
    std::vector<std::uint8_t> Bytes;
    bool OutOfMemory = false;
};

int AppendToSink(spng_ctx* /*encoder*/, void* user, void* data, std::size_t length) {
    auto* sink = static_cast<FileSink*>(user);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    try {
        sink->Bytes.insert(sink->Bytes.end(), bytes, bytes + length);
    } catch (const std::bad_alloc&) {
        // No exception may cross the library's C frames: said after it returns.
        sink->OutOfMemory = true;
        return SPNG_IO_ERROR;
    }
    return 0;
}

void CheckWritten(int result, const FileSink& sink) {
    if (sink.OutOfMemory) {
        throw std::bad_alloc();
    }
    detail::Check(result, kEncoding);
}

spng_ihdr HeaderOf(const Image& image) {
    spng_ihdr ihdr{};
    ihdr.width = image.Width;
    ihdr.height = image.Height;
    ihdr.bit_depth = image.BitDepth;
    ihdr.color_type = static_cast<std::uint8_t>(image.Colour);
    ihdr.interlace_method = SPNG_INTERLACE_NONE;
    return ihdr;
}

// Rows below 8 bits packed as the file holds them; none at other depths, whose pixels are kept
// as the file's rows hold them already.
std::vector<std::uint8_t> PackedRowsOf(const Image& image) {
    if (image.BitDepth >= 8) {
        return {};
    }
    return detail::PackRows(image.Pixels, image.Width, image.Height, image.BitDepth);
}

// The unfiltered ways are written here, on every thread; the library writes the others.
std::optional<detail::UnfilteredDeflate> UnfilteredDeflateOf(detail::RowCoding coding) {
    switch (coding) {
        case detail::RowCoding::UnfilteredHuffmanOnly:
            return detail::UnfilteredDeflate::HuffmanOnly;
        case detail::RowCoding::UnfilteredFastestMatching:
            return detail::UnfilteredDeflate::FastestMatching;
        default:
            return std::nullopt;
    }
}

}  // namespace

std::vector<std::uint8_t> Encode(const Image& image, unsigned threads) {
    detail::CheckEncodable(image);
    const std::vector<std::uint8_t> packed = PackedRowsOf(image);
    const std::vector<std::uint8_t>& rows = image.BitDepth >= 8 ? image.Pixels : packed;
    const detail::FileRows fileRows{rows.data(), rows.size() / image.Height, image.Height};

    FileSink sink;
    // Room for as much as the rows take before they are deflated: the block the pixels left when
    // they moved, so the file is built in memory in use already. A file that grows past it, as
    // rows that do not deflate do, moves elsewhere.
    sink.Bytes.reserve(rows.size());
    const detail::Context context = detail::NewContext(SPNG_CTX_ENCODER);
    spng_ctx* encoder = context.get();
    detail::Check(spng_set_png_stream(encoder, AppendToSink, &sink), kEncoding);
    spng_ihdr ihdr = HeaderOf(image);
    detail::Check(spng_set_ihdr(encoder, &ihdr), kEncoding);
    detail::WritePalette(encoder, image);
    const bool asRead = detail::ModelledChunksAsRead(image);
    detail::ChunkPointers pointers;
    if (!asRead) {
        detail::WriteModelledChunks(encoder, image, pointers);
    }
    // The library writes the signature and every chunk before the pixels, then, when it filters
    // them, the pixels and IEND; the chunks carried go in among them and after the pixels, where
    // they stood.
    CheckWritten(spng_encode_chunks(encoder), sink);
    detail::PutChunksBeforePixels(sink.Bytes, image.Carried, asRead);
    const detail::RowCoding coding = detail::QuickestSmallRowCoding(image, fileRows);
    if (const auto unfiltered = UnfilteredDeflateOf(coding)) {
        detail::AppendUnfilteredPixels(sink.Bytes, fileRows, *unfiltered, threads);
        detail::AppendChunksAfterPixels(sink.Bytes, image.Carried, asRead);
        detail::AppendEnd(sink.Bytes);
        return std::move(sink.Bytes);
    }
    detail::SetRowCoding(encoder, coding);
    CheckWritten(spng_encode_image(encoder, rows.data(), rows.size(), SPNG_FMT_RAW, 0), sink);
    detail::AppendChunksAfterPixels(sink.Bytes, image.Carried, asRead);
    CheckWritten(spng_encode_chunks(encoder), sink);  // IEND
    return std::move(sink.Bytes);
}

}  // namespace png
