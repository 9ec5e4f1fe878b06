#pragma once

#include <vector>

#include "formats/png/PngContext.h"
#include "formats/png/PngImage.h"

// The chunks besides the pixels that Image models field by field: PLTE, tRNS, gAMA, cHRM, sRGB,
// iCCP, pHYs and the text chunks.
namespace png::detail {

// Copies them from a decoder that has read the whole file.
void ReadChunks(spng_ctx* decoder, Image& image);

// What the encoder is handed for the chunks that hold pointers: the library keeps the pointers
// until it writes, so this and the image must outlive the encoding.
struct ChunkPointers {
    std::vector<spng_text> Texts;
    spng_iccp Icc{};
};

// Hands the palette to an encoder before it writes the pixels.
void WritePalette(spng_ctx* encoder, const Image& image);

// Hands it the other modelled chunks, from their fields.
void WriteModelledChunks(spng_ctx* encoder, const Image& image, ChunkPointers& pointers);

}  // namespace png::detail
