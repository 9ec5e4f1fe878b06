#pragma once

#include <cstdint>

#include "formats/bmp/BmpImage.h"

namespace bmp::detail {

// The layout of 16- and 32-bit pixels stored without masks (5-5-5, and 8-8-8 with the top byte
// unused); zero masks for other depths.
ChannelMasks DefaultMasks(std::uint16_t bits);

// Throws EMalformed unless the colour masks are non-empty, each mask is one run of bits inside
// the pixel and no two masks overlap (the alpha mask may be empty).
void CheckMasks(const ChannelMasks& masks, std::uint16_t bits);

}  // namespace bmp::detail
