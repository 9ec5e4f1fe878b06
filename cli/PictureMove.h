#pragma once

#include <cstdint>
#include <vector>

#include "BmpImage.h"
#include "MapPermutation.h"

// Moves every pixel of a square picture as `permutation` says. The values are packed to the
// picture's depth (into `scratch`, whose memory is reused when it is large enough, such as the
// bytes of the file the picture came from) and the originals let go before the moved copy is
// made, so a 24-bit picture needs at most 7 bytes per pixel on the way.
void MovePixels(bmp::Image& image, const MapPermutation& permutation,
                std::vector<std::uint8_t> scratch = {});
