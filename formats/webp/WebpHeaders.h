#pragma once

#include <cstdint>
#include <span>

#include "formats/webp/WebpChunks.h"
#include "formats/webp/WebpImage.h"

// What the headers say, read by the codec's own walk before the WebP library sees the file.
namespace webp::detail {

// The extended header's flags and canvas (VP8X).
struct Canvas {
    std::uint8_t Flags = 0;
    std::uint64_t Width = 0;
    std::uint64_t Height = 0;
};

// The picture's own header, VP8 or VP8L.
struct PictureHeader {
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    bool Lossless = false;
    bool SaysAlpha = false;  // VP8L's flag; a VP8 picture's alpha lies in an ALPH chunk
};

struct Layout {
    HeaderSummary Summary;
    ChunkWalk Walk;
};

// ReadHeaders, with the chunks it walked: the whole file's give the metadata.
Layout ReadLayout(std::span<const std::uint8_t> fileStart, std::uint64_t maxPixels);

}  // namespace webp::detail
