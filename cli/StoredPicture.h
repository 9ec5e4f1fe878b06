#pragma once

#include <cstdint>
#include <variant>

#include "BmpImage.h"
#include "PictureFormat.h"
#include "PngImage.h"

// A picture as its file stored it, BMP or PNG: moving its pixels and writing it back in its own
// format changes nothing else.
using StoredPicture = std::variant<bmp::Image, png::Image>;

inline PictureFormat FormatOf(const StoredPicture& picture) {
    return std::holds_alternative<png::Image>(picture) ? PictureFormat::Png : PictureFormat::Bmp;
}
