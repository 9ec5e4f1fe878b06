#include <algorithm>
#include <cstddef>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include <webp/decode.h>

#include "formats/webp/WebpErrors.h"
#include "formats/webp/WebpHeaders.h"
#include "formats/webp/WebpImage.h"

namespace webp {
namespace {

constexpr std::size_t kRgba = 4;

// What the library's status says, as the codec's error. The library is given the whole file, so a
// picture it waits for more data to finish (SUSPENDED, as its lossless decoder says) is cut short.
[[noreturn]] void ThrowStatus(VP8StatusCode status) {
    switch (status) {
        case VP8_STATUS_OUT_OF_MEMORY:
            throw std::bad_alloc();
        case VP8_STATUS_NOT_ENOUGH_DATA:
        case VP8_STATUS_SUSPENDED:
            throw ETruncated("The WebP file ends before its picture does.");
        case VP8_STATUS_UNSUPPORTED_FEATURE:
            throw EUnsupported("The WebP library does not decode this file.");
        default:
            throw EMalformed(
                "The WebP file is damaged: the WebP library cannot decode its "
                "picture.");
    }
}

void Check(VP8StatusCode status) {
    if (status != VP8_STATUS_OK) {
        ThrowStatus(status);
    }
}

// The library reads the headers itself: they must be those the codec judged, or the checks made
// on them say nothing of what it is about to decode.
WebPBitstreamFeatures FeaturesAsJudged(std::span<const std::uint8_t> file,
                                       const HeaderSummary& headers) {
    WebPBitstreamFeatures features{};
    Check(WebPGetFeatures(file.data(), file.size(), &features));
    if (features.has_animation != 0) {
        throw EUnsupported("The WebP file is an animation; Torvelle takes still pictures only.");
    }
    if (static_cast<std::uint32_t>(features.width) != headers.Width ||
        static_cast<std::uint32_t>(features.height) != headers.Height ||
        (features.format == 2) != headers.Lossless) {
        throw EMalformed("The WebP library reads another picture header than the file's first.");
    }
    return features;
}

// The whole file: its container and every chunk end within it. Trailing bytes past the container
// are no part of the picture, and the library does not read them either.
detail::ChunkWalk WholeWalk(std::span<const std::uint8_t> file, const HeaderSummary& headers) {
    detail::Layout layout = detail::ReadLayout(file, kMaxPicturePixels);
    if (!layout.Walk.ReachedEnd) {
        throw ETruncated("The WebP file ends before its RIFF container does (" +
                         std::to_string(file.size()) + " of its " +
                         std::to_string(layout.Walk.ContainerEnd) + " bytes).");
    }
    if (layout.Summary.Width != headers.Width || layout.Summary.Height != headers.Height) {
        throw EMalformed("The WebP file's headers are not those read first.");
    }
    return std::move(layout.Walk);
}

// The chunks the library decodes the picture from: the picture's, after its alpha's for a lossy
// picture, as the library's own demuxer hands a frame over. The library reads a compressed stream
// on to the end of the bytes it is given, past its chunk's end: given the whole file, a picture
// damaged near its end would be decoded from the metadata after it.
std::span<const std::uint8_t> PictureChunks(std::span<const std::uint8_t> file,
                                            const detail::ChunkWalk& walk) {
    const detail::Chunk& picture = *walk.Picture;
    const bool withAlpha = walk.Alpha && picture.Tag == "VP8 ";
    const std::size_t start = withAlpha ? walk.Alpha->Offset : picture.Offset;
    const std::size_t end = picture.Offset + detail::kChunkHeaderBytes + picture.Size;
    return file.subspan(start, end - start);
}

std::vector<std::uint8_t> DecodeRgba(std::span<const std::uint8_t> chunks,
                                     const HeaderSummary& headers) {
    const std::size_t rowBytes = std::size_t{headers.Width} * kRgba;
    std::vector<std::uint8_t> pixels(rowBytes * headers.Height);
    WebPDecoderConfig config;
    if (WebPInitDecoderConfig(&config) == 0) {
        throw Error("The WebP library is of another version than Torvelle was built with.");
    }
    config.output.colorspace = MODE_RGBA;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = pixels.data();
    config.output.u.RGBA.stride = static_cast<int>(rowBytes);
    config.output.u.RGBA.size = pixels.size();
    const VP8StatusCode status = WebPDecode(chunks.data(), chunks.size(), &config);
    WebPFreeDecBuffer(&config.output);
    Check(status);
    return pixels;
}

bool AnyTransparency(const std::vector<std::uint8_t>& rgba) {
    for (std::size_t at = 3; at < rgba.size(); at += kRgba) {
        if (rgba[at] != 255) {
            return true;
        }
    }
    return false;
}

// Drops the alpha of every pixel, in place.
void KeepRgb(std::vector<std::uint8_t>& rgba) {
    std::size_t to = 0;
    for (std::size_t from = 0; from < rgba.size(); from += kRgba, to += 3) {
        rgba[to] = rgba[from];
        rgba[to + 1] = rgba[from + 1];
        rgba[to + 2] = rgba[from + 2];
    }
    rgba.resize(to);
    rgba.shrink_to_fit();
}

std::vector<std::uint8_t> PayloadOf(const std::optional<detail::Chunk>& chunk) {
    if (!chunk) {
        return {};
    }
    return {chunk->Payload.begin(), chunk->Payload.end()};
}

}  // namespace

Image Decode(std::span<const std::uint8_t> file, std::uint64_t maxPixels) {
    // The size is refused from the headers before the library allocates anything.
    return Decode(file, ReadHeaders(file, maxPixels));
}

Image Decode(std::span<const std::uint8_t> file, const HeaderSummary& headers) {
    detail::ChunkWalk walk = WholeWalk(file, headers);
    const WebPBitstreamFeatures features = FeaturesAsJudged(file, headers);
    Image image;
    image.Width = headers.Width;
    image.Height = headers.Height;
    image.StoredLossily = !headers.Lossless;
    image.Pixels = DecodeRgba(PictureChunks(file, walk), headers);
    // A lossless picture whose header says it is opaque may hold alpha all the same: its samples
    // are kept rather than lost.
    image.HasAlpha = features.has_alpha != 0 || AnyTransparency(image.Pixels);
    if (!image.HasAlpha) {
        KeepRgb(image.Pixels);
    }
    image.IccProfile = PayloadOf(walk.Icc);
    image.Exif = PayloadOf(walk.Exif);
    image.Xmp = PayloadOf(walk.Xmp);
    image.Dropped = std::move(walk.Dropped);
    return image;
}

}  // namespace webp
