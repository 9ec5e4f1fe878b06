#pragma once

#include "formats/PictureFormat.h"

namespace formats {

// The JPEG entry of the format table: gray and colour pictures of 8-bit samples, baseline,
// progressive or arithmetic-coded, turned upright by their EXIF orientation. Read only.
const PictureFormat& JpegFormat();

}  // namespace formats
