#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "formats/ExchangePicture.h"
#include "formats/tiff/TiffImage.h"

// The pieces of the TIFF entry (TiffFormat.cpp) that have a file of their own.
namespace formats::tiff_entry {

// TiffExchange.cpp: a TIFF picture out of and into the exchange form. Min-is-white gray is turned
// round on the way out, exactly; colour maps go to 8-bit palettes, exactly (the codec takes no
// other); the pixels stay in the order stored, whatever the Orientation tag says. A picture from
// another format is written deflated, with horizontal differencing for gray and RGB of 8 and 16
// bits. A TIFF file has no place for transparency but an alpha sample: a palette's or a key
// colour's is refused (WhyNotHeld).
PixelShape ShapeOf(const tif::Image& image);
std::string WhyNotHeld(const PixelShape& shape);
ExchangePicture ToExchange(tif::Image image);
// The picture's pixels become `samples`, laid out as ToExchange gives them (StoredPicture's
// TakeSamples): min-is-white gray is turned back as it is stored.
void TakeSamples(tif::Image& image, std::vector<std::uint8_t> samples);
tif::Image FromExchange(ExchangePicture picture);

// TiffLeftBehind.cpp: what the exchange form has no place for (the tags kept as text, the
// orientation, associated alpha, a resolution without a unit), what a TIFF file leaves out of the
// exchange form's colour description, and the tags of a file that a TIFF file written from it
// leaves out.
void LeaveBehind(const tif::Image& image, ExchangePicture& out);
std::vector<std::string> LeftOutOf(const ExchangePicture& picture, std::string_view from);
std::vector<std::string> LeftOutOfItsFormat(const tif::Image& image);

}  // namespace formats::tiff_entry
