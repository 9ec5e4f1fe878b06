#pragma once

#include <cstddef>
#include <optional>

#include "formats/bmp/BmpImage.h"

namespace bmp::detail {

// Throws EUnwritable for a picture no BMP file can hold as it is: its size (and, when `values`
// is given, a count of values that does not fill it), depth, palette length or masks.
void CheckShape(const Image& image, std::optional<std::size_t> values);

}  // namespace bmp::detail
