#pragma once

#include <cstdint>
#include <vector>

#include "engine/permutation/ShearPermutation.h"
#include "formats/bmp/BmpImage.h"
#include "formats/gif/GifImage.h"
#include "formats/jpeg/JpegImage.h"
#include "formats/png/PngImage.h"
#include "formats/tiff/TiffImage.h"
#include "formats/webp/WebpImage.h"

namespace formats {

// Moves every pixel of a picture as `permutation` says. The values are packed to the
// picture's depth (into `scratch`, whose memory is reused when it is large enough, such as the
// bytes of the file the picture came from) and the originals let go before the moved copy is
// made, so a 24-bit picture needs at most 7 bytes per pixel on the way.
void MovePixels(bmp::Image& image, const engine::ShearPermutation& permutation,
                unsigned threads = 1, std::vector<std::uint8_t> scratch = {});

// The same for a PNG picture. Its pixels, up to 8 bytes each, move whole from its rows straight
// into new ones, in `scratch`'s memory when it is large enough; so the picture takes its pixels'
// bytes twice on the way.
void MovePixels(png::Image& image, const engine::ShearPermutation& permutation,
                unsigned threads = 1, std::vector<std::uint8_t> scratch = {});

// The same for a JPEG picture, whose pixels, 1 or 3 bytes each, move as a PNG picture's do.
void MovePixels(jpeg::Image& image, const engine::ShearPermutation& permutation,
                unsigned threads = 1);

// The same for a WebP picture, whose pixels, 3 or 4 bytes each, move as a PNG picture's do.
void MovePixels(webp::Image& image, const engine::ShearPermutation& permutation,
                unsigned threads = 1);

// The same for a GIF picture, whose pixels, a colour index each, move as a PNG picture's do.
void MovePixels(gif::Image& image, const engine::ShearPermutation& permutation,
                unsigned threads = 1);

// The same for a TIFF picture, whose pixels, up to 8 bytes each, move as a PNG picture's do.
void MovePixels(tif::Image& image, const engine::ShearPermutation& permutation,
                unsigned threads = 1);

}  // namespace formats
