#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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
// the colours the BMP reader shows; the resolution and the colour space carry over. Into a BMP: a
// palette or gray as a palette, colour at 24 bits, anything with transparency at 32 bits with
// alpha; samples of more than 8 bits cannot be held.
PixelShape ShapeOf(const bmp::Image& image);
std::string WhyNotHeld(const PixelShape& shape);
ExchangePicture ToExchange(bmp::Image image);
bmp::Image FromExchange(const ExchangePicture& picture);
// BmpToExchange.cpp: the stored values whose samples ToExchange gives as `samples`: palette
// indices and 24-bit colours as they are, masked channels narrowed back to their bits, with the
// bits no mask covers kept from the value of `image` at the same pixel. Throws
// std::invalid_argument for samples that are not ToExchange's for any values of the picture.
std::vector<std::uint32_t> ValuesOfSamples(const bmp::Image& image,
                                           std::span<const std::uint8_t> samples);

// BmpColourExchange.cpp: the colour space of a version 4 or 5 header out of and into the exchange
// form. Out: sRGB (and the system's colour space) with the intent, perceptual when there is none;
// an embedded profile; a calibrated space's gamma, as the number PNG's gAMA holds, and the
// chromaticities of its endpoints. A linked profile, and gammas that differ by channel, are left
// behind. In: the profile, else sRGB, else gamma and chromaticities, always with an intent
// (perceptual unless the picture says otherwise); none for a picture that says nothing.
void ColourToExchange(const bmp::Image& image, ExchangePicture& out);
std::optional<bmp::ColourSpace> ColourFromExchange(const ColourDescription& description);
// What ColourFromExchange leaves out, each a sentence naming the format the picture came from.
std::vector<std::string> LeftOutOf(const ExchangePicture& picture, std::string_view from);

// BmpRowsInPlace.cpp: an uncompressed file staying BMP, each file written the file read with only
// its pixels moved, in the file's own rows.
std::unique_ptr<PictureRoad> RoadThroughRows(ByteBuffer file, const bmp::ParsedHeaders& headers);

}  // namespace formats::bmp_entry
