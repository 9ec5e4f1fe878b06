#pragma once

#include "formats/PictureFormat.h"

namespace formats {

// The BMP entry of the format table: files starting with "BM", of any depth, compressed or not.
const PictureFormat& BmpFormat();

}  // namespace formats
