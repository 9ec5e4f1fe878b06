#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "formats/bmp/BmpHeaders.h"
#include "formats/bmp/BmpImage.h"

namespace bmp::detail {

// Where everything sits in one file, checked against the file before any pixel is allocated.
struct Layout {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    bool TopDown = false;
    std::uint16_t BitsPerPixel = 0;
    Compression Kind = Compression::None;
    ChannelMasks Masks;
    std::size_t PaletteOffset = 0;
    std::size_t PaletteEntrySize = 4;
    std::size_t PaletteEntriesStored = 0;  // read from the file
    std::size_t PaletteEntriesKept = 0;    // the ones a pixel can address
    std::size_t PixelOffset = 0;
    std::size_t RowBytes = 0;  // uncompressed rows, padding included
};

// The compression of the pixels, and how many mask bytes follow a header that has none inside.
struct CompressionPlan {
    Compression Kind = Compression::None;
    std::size_t MasksAfterHeader = 0;
};

// Checks what the headers decide alone, without the rest of the file: planes, depth,
// compression, a positive size and no more than `maxPixels` pixels (never more than
// kMaxPicturePixels). Throws EMalformed or EUnsupported.
CompressionPlan PlanHeaders(const DibHeader& dib, std::uint64_t maxPixels);

// The headers, planned by PlanHeaders as `compression`, against the file: masks, palette and pixel
// offsets, and the file size. Throws EMalformed, EUnsupported or ETruncated.
Layout PlanLayout(const FileHeader& fileHeader, const DibHeader& dib,
                  const CompressionPlan& compression, std::span<const std::uint8_t> file);

}  // namespace bmp::detail
