#pragma once

#include "formats/PictureFormat.h"

namespace formats {

// The TIFF entry of the format table: single pictures stored without loss, gray of 1 to 16 bits,
// RGB of 8 or 16 bits, each with or without alpha, and palettes of up to 8 bits, in strips or
// tiles; written back as stored, in strips.
const PictureFormat& TiffFormat();

}  // namespace formats
