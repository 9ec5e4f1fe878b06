#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/StoredPicture.h"

// Writing a picture in the other format, only where no pixel changes on the way.

// Why a PNG file cannot hold this BMP picture exactly, or "" when it can: only a channel mask wider
// than 16 bits, which no common writer makes, is beyond it.
std::string WhyNotPng(const bmp::Image& image);

// A BMP picture as PNG: a palette stays a palette at the same depth; masked and 24-bit pixels
// become RGB, with alpha where the BMP has an alpha mask, at 8 bits a channel (16 where a mask is
// wider than 8 bits) and showing the colours the BMP reader shows. The resolution becomes pHYs.
// Throws EInvalidGraphic with WhyNotPng's reason when it cannot be held.
png::Image BmpToPng(const bmp::Image& image);

// Why a BMP file cannot hold this PNG picture exactly, or "" when it can: 16-bit samples cannot
// be held; everything else can (a palette or gray as a palette, colour at 24 bits, anything
// with transparency at 32 bits with alpha).
std::string WhyNotBmp(const png::Image& image);

// A PNG picture as BMP; throws EInvalidGraphic with WhyNotBmp's reason when it cannot be held.
bmp::Image PngToBmp(const png::Image& image);

// Why `picture` cannot be written as `format` without changing a pixel, or "" when it can: a
// check that costs nothing, made before the long part of a job.
std::string WhyNotWritableAs(const StoredPicture& picture, PictureFormat format);

// The file's bytes of `picture` in `format`, converted when it is the other one.
std::vector<std::uint8_t> EncodeAs(const StoredPicture& picture, PictureFormat format);
