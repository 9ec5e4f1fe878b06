#pragma once

#include "formats/PictureFormat.h"

namespace formats {

// The GIF entry of the format table: still palette pictures of up to 256 colours, with one
// transparent entry at most, read and written back with every block they hold.
const PictureFormat& GifFormat();

}  // namespace formats
