#pragma once

#include "formats/PictureFormat.h"

namespace formats {

// The WebP entry of the format table: pictures of 8-bit RGB or RGBA samples, lossy or lossless,
// with their ICC profile, EXIF and XMP. Written lossless only; a file read lossy is written in
// another format unless the output's name asks for WebP.
const PictureFormat& WebpFormat();

}  // namespace formats
