#pragma once

#include "engine/permutation/MapPermutation.h"
#include "formats/bmp/BmpFileRows.h"
#include "support/ByteBuffer.h"

// The file bmp::Encode writes for the picture of `rows` moved by `permutation`, built without
// decoding a pixel: each output pixel's bytes (or bits) are copied from the input's rows to their
// place in the output's, with bmp::Encode's own headers, palette and padding, so the result is
// the same file byte for byte. `threads` share the rows; the result is the same for any number.
// Throws bmp::EUnwritable where bmp::Encode would refuse the picture, and std::invalid_argument
// when the picture is not of the permutation's side.
ByteBuffer MoveFileRows(const bmp::FileRows& rows, const engine::MapPermutation& permutation,
                        unsigned threads = 1);
