#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "formats/ExchangePicture.h"
#include "formats/png/PngImage.h"

// The parts of the PNG entry (PngFormat.cpp) that have a file of their own.
namespace formats::png_entry {

// PngExchange.cpp: a PNG picture out of and into the exchange form. The exchange form is PNG's
// own colour model, so nothing changes on the way but what the form leaves behind (LeaveBehind).
// A PNG file holds samples of up to 16 bits.
PixelShape ShapeOf(const png::Image& image);
std::string WhyNotHeld(const PixelShape& shape);
ExchangePicture ToExchange(png::Image image);
png::Image FromExchange(ExchangePicture picture);

// PngColourExchange.cpp: the chunks that say how the colours are meant (iCCP, sRGB with its
// intent, gAMA, cHRM) out of and into the exchange form. Into a PNG: the profile, else sRGB with
// the gAMA and cHRM of sRGB beside it, as libpng writes them, else gamma and chromaticities.
void ColourToExchange(const png::Image& image, ExchangePicture& out);
void ColourFromExchange(const ColourDescription& colour, png::Image& out);
// What ColourFromExchange leaves out, each a sentence naming the format the picture came from.
std::vector<std::string> LeftOutOf(const ExchangePicture& picture, std::string_view from);

// PngLeftBehind.cpp: what the exchange form has no place for, so no other format gets it: the text
// chunks, the chunks carried byte for byte, and a pHYs that gives only an aspect ratio.
void LeaveBehind(const png::Image& image, ExchangePicture& out);

}  // namespace formats::png_entry
