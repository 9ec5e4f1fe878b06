#pragma once

#include <cstdint>
#include <span>

#include "formats/bmp/BmpImage.h"
#include "formats/bmp/BmpLayout.h"
#include "formats/bmp/BmpParsedHeaders.h"

// What the decoder and the row view both read from a whole file before its pixels.
namespace bmp::detail {

struct PlannedPicture {
    Image Picture;  // size, depth, headers, palette and masks; no values yet
    Layout Where;
};

// Checks the headers, read by ParseHeaders, and the palette against the whole file, and reads the
// palette. Throws what Decode throws for them.
PlannedPicture PlanPicture(std::span<const std::uint8_t> file, const ParsedHeaders& headers);

// Throws EMalformed naming the first pixel (top row first, left to right) of uncompressed rows
// whose palette index lies beyond a short palette of `entries`.
void CheckRowIndices(std::span<const std::uint8_t> file, const Layout& layout, std::size_t entries);

// The same for decoded values.
void CheckValueIndices(const Image& image);

}  // namespace bmp::detail
