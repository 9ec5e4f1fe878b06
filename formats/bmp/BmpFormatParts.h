#pragma once

#include <memory>
#include <string>

#include "formats/ExchangePicture.h"
#include "formats/PictureRoad.h"
#include "formats/bmp/BmpFileRows.h"
#include "formats/bmp/BmpImage.h"
#include "formats/bmp/BmpParsedHeaders.h"
#include "support/ByteBuffer.h"

// The parts of the BMP entry (BmpFormat.cpp) that have files of their own.
namespace formats::bmp_entry {

// BmpToExchange.cpp and BmpFromExchange.cpp: a BMP picture out of and into the exchange form. A
// palette stays a palette at the same depth; masked and 24-bit pixels become RGB, with alpha where
// the BMP has an alpha mask, at 8 bits a channel (16 where a mask is wider than 8 bits) and showing
// the colours the BMP reader shows; the resolution carries over. Into a BMP: a palette or gray as a
// palette, colour at 24 bits, anything with transparency at 32 bits with alpha; samples of more
// than 8 bits cannot be held.
PixelShape ShapeOf(const bmp::Image& image);
std::string WhyNotHeld(const PixelShape& shape);
ExchangePicture ToExchange(bmp::Image image);
bmp::Image FromExchange(const ExchangePicture& picture);

// BmpRowsInPlace.cpp: an uncompressed file staying BMP, each file written the file read with only
// its pixels moved, in the file's own rows.
std::unique_ptr<PictureRoad> RoadThroughRows(ByteBuffer file, const bmp::ParsedHeaders& headers);

}  // namespace formats::bmp_entry
