#pragma once

#include <cstdint>
#include <variant>

#include "formats/PictureFormat.h"
#include "formats/bmp/BmpImage.h"
#include "formats/png/PngImage.h"

// A picture as its file stored it, BMP or PNG: moving its pixels and writing it back in its own
// format changes nothing else.
using StoredPicture = std::variant<bmp::Image, png::Image>;

inline PictureFormat FormatOf(const StoredPicture& picture) {
    return std::holds_alternative<png::Image>(picture) ? PictureFormat::Png : PictureFormat::Bmp;
}
