#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "engine/permutation/ShearPermutation.h"
#include "engine/permutation/StoredRows.h"
#include "files/ContentInPieces.h"
#include "formats/bmp/BmpFileRows.h"

// What the two ways of moving a BMP file's pixels in its own rows share (BmpRowsInPlace.cpp moves
// them into a whole copy of the file, BmpRowsInBands.cpp a band of rows at a time).
namespace formats::bmp_entry {

// Throws std::invalid_argument when the rows do not hold a picture of the permutation's size.
void CheckMovedBy(const bmp::FileRows& rows, const engine::ShearPermutation& permutation);

// The bytes of a row that hold its pixels, the last one perhaps only in part.
std::size_t PixelBytesOf(const bmp::FileRows& rows);

// The moves zero the bits of a row's last byte past its last pixel; a file keeps whatever its
// writer left there, so they are put back from the rows read, for rows [first, end) of `written`.
void KeepLastByteBits(const bmp::FileRows& read, engine::StoredRows written, std::uint32_t end);

// The file `rows` lie in with its pixels moved by `permutation`, as MoveOn of the rows' road
// makes it, made a band of rows at a time while the bands before are written: the memory of two
// bands, not of a second file, and the disk busy while the pixels move. Only for permutations
// that MovesByBands(); `file` must outlive the content. Null when the move makes the rows in an
// order far from the file's, whose many small writes would cost more than the file made whole.
std::unique_ptr<files::ContentInPieces> MovedInBands(std::span<const std::uint8_t> file,
                                                     const bmp::FileRows& rows,
                                                     const engine::ShearPermutation& permutation,
                                                     unsigned threads);

}  // namespace formats::bmp_entry
