#pragma once

#include "formats/bmp/BmpImage.h"

// Everything a written file must give back: size, depth, palette, masks, density, colour space
// and every stored value, each reported on its own when it differs.
void ExpectSameStoredPicture(const bmp::Image& actual, const bmp::Image& expected);
