#pragma once

#include "formats/PictureFormat.h"

namespace formats {

// The PNG entry of the format table: every colour type and depth, interlaced or not.
const PictureFormat& PngFormat();

}  // namespace formats
