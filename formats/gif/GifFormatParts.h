#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "formats/ExchangePicture.h"
#include "formats/gif/GifImage.h"

// The parts of the GIF entry (GifFormat.cpp) that have a file of their own.
namespace formats::gif_entry {

// GifExchange.cpp: a GIF picture out of and into the exchange form, as a palette picture of the
// depth its colour table needs, its transparent entry and its ICC profile. A GIF file holds
// palette pictures only, of up to 256 colours, with one fully transparent entry at most.
PixelShape ShapeOf(const gif::Image& image);
std::string WhyNotHeld(const PixelShape& shape);
ExchangePicture ToExchange(gif::Image image);
gif::Image FromExchange(ExchangePicture picture);

// GifLeftBehind.cpp: what the exchange form has no place for, so no other format gets it (the
// extensions, the graphic control's other fields, the aspect ratio, the screen around the
// picture), and what of another format's picture a GIF file has no place for (its resolution,
// and a colour space not given as an ICC profile), each a sentence naming the format it comes
// from.
void LeaveBehind(const gif::Image& image, ExchangePicture& out);
std::vector<std::string> LeftOutOf(const ExchangePicture& picture, std::string_view from);

}  // namespace formats::gif_entry
