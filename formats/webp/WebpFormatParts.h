#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "formats/ExchangePicture.h"
#include "formats/webp/WebpImage.h"

// The parts of the WebP entry (WebpFormat.cpp) that have a file of their own.
namespace formats::webp_entry {

// WebpExchange.cpp: a WebP picture out of and into the exchange form. A WebP file holds 8-bit RGB
// and RGBA samples, a colour key becoming alpha on the way in, and of the colour description an
// ICC profile alone; its EXIF, XMP and other chunks are left behind on the way out.
PixelShape ShapeOf(const webp::Image& image);
std::string WhyNotHeld(const PixelShape& shape);
ExchangePicture ToExchange(webp::Image image);
webp::Image FromExchange(ExchangePicture picture);
std::vector<std::string> LeftOutOf(const ExchangePicture& picture, std::string_view from);

}  // namespace formats::webp_entry
