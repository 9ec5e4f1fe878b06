#pragma once

#include <cstdint>
#include <span>

#include "formats/bmp/BmpImage.h"
#include "formats/bmp/BmpLayout.h"

namespace bmp::detail {

// Appends the stored values of uncompressed rows to `values` (empty, with room reserved), top
// row first; the layout has checked that the rows lie inside `file`.
void DecodeRows(std::span<const std::uint8_t> file, const Layout& layout,
                std::vector<std::uint32_t>& values);

// Decodes an RLE8 or RLE4 stream into `values` (top row first, already zero, so pixels the
// stream skips take palette entry 0). With no values it only walks the stream: a few bytes of
// RLE may claim a picture of hundreds of megabytes, so the stream is proved sound before any of
// that is allocated. Gives how many bytes of the stream make the picture: up to its end-of-bitmap
// marker, or all of it when the picture is complete without one. Pixels that a run or literal puts
// past the end of a row are dropped. Throws EMalformed when the stream goes above the top row,
// moves outside the picture with a delta or uses an entry beyond the palette, and ETruncated when
// it stops early without an end marker.
std::size_t DecodeRle(std::span<const std::uint8_t> stream, const Layout& layout,
                      std::uint32_t* values);

// Packs one row of stored values as an uncompressed file stores them, into `row`, which starts
// zeroed: the bits past the last pixel stay so.
void PackValues(const std::uint32_t* values, std::int32_t width, int bits, std::uint8_t* row);

// The pixels of a 4- or 8-bit picture as a run-length stream (RLE4, RLE8), bottom row first,
// ending with the end-of-bitmap marker.
std::vector<std::uint8_t> EncodeRle(const Image& image);

}  // namespace bmp::detail
