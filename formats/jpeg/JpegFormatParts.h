#pragma once

#include <string>

#include "formats/ExchangePicture.h"
#include "formats/jpeg/JpegImage.h"

// The parts of the JPEG entry (JpegFormat.cpp) that have a file of their own.
namespace formats::jpeg_entry {

// JpegExchange.cpp: a JPEG picture into the exchange form (8-bit gray or RGB, its JFIF density
// in pixels per metre), and why a JPEG file never takes a picture out of it.
PixelShape ShapeOf(const jpeg::Image& image);
ExchangePicture ToExchange(jpeg::Image image);
std::string WhyNotHeld();

}  // namespace formats::jpeg_entry
