#pragma once

#include <string>

#include "formats/ExchangePicture.h"
#include "formats/png/PngImage.h"

// The parts of the PNG entry (PngFormat.cpp) that have a file of their own.
namespace formats::png_entry {

// PngExchange.cpp: a PNG picture out of and into the exchange form. The exchange form is PNG's
// own colour model, so nothing changes on the way but what the form leaves out: the colour and
// text chunks, and a pHYs that is not in metres. A PNG file holds samples of up to 16 bits.
PixelShape ShapeOf(const png::Image& image);
std::string WhyNotHeld(const PixelShape& shape);
ExchangePicture ToExchange(png::Image image);
png::Image FromExchange(ExchangePicture picture);

}  // namespace formats::png_entry
