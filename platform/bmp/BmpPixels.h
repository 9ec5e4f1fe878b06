#pragma once

#include <cstdint>
#include <span>

#include "BmpImage.h"
#include "BmpLayout.h"

namespace bmp::detail {

// Fills image.Values (already sized) from uncompressed rows; the layout has checked that they
// lie inside `file`.
void DecodeRows(std::span<const std::uint8_t> file, const Layout& layout, Image& image);

// Fills image.Values (already sized and zero, so skipped pixels take palette entry 0) from an
// RLE8 or RLE4 stream. Throws EMalformed when the stream writes outside the picture and
// ETruncated when it stops before the picture is complete without an end marker.
void DecodeRle(std::span<const std::uint8_t> stream, const Layout& layout, Image& image);

}  // namespace bmp::detail
