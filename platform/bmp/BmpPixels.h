#pragma once

#include <cstdint>
#include <span>

#include "BmpImage.h"
#include "BmpLayout.h"

namespace bmp::detail {

// Appends the stored values of uncompressed rows to `values` (empty, with room reserved), top
// row first; the layout has checked that the rows lie inside `file`.
void DecodeRows(std::span<const std::uint8_t> file, const Layout& layout,
                std::vector<std::uint32_t>& values);

// Fills image.Values (already sized and zero, so skipped pixels take palette entry 0) from an
// RLE8 or RLE4 stream. Throws EMalformed when the stream writes outside the picture and
// ETruncated when it stops before the picture is complete without an end marker.
void DecodeRle(std::span<const std::uint8_t> stream, const Layout& layout, Image& image);

}  // namespace bmp::detail
