#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "formats/PictureFormat.h"
#include "formats/StoredPicture.h"
#include "formats/bmp/BmpFileRows.h"
#include "support/ByteBuffer.h"
#include "support/Exceptions.h"

// A picture whose width and height differ: the map needs a square.
class ENotSquare : public Exception {
  public:
    explicit ENotSquare(const std::string& fileName);
};

// A decoded square picture, as stored (BMP: depth, palette, masks, one value per pixel; PNG:
// colour type, depth, chunks, one sample group per pixel), with the bytes of its file: they are
// no longer needed as such, but their memory can serve as scratch space for moving the pixels
// instead of asking the system for more.
struct LoadedPicture {
    StoredPicture Picture;
    std::vector<std::uint8_t> FileBytes;
};

// Reads and decodes a BMP or PNG file, told apart by their content. A picture that is not square
// is refused from its headers, before its pixels are decoded. Throws EFOpenError,
// a bmp::Error or an EInvalidGraphic (with the file's
// name, of the kind the reader found) or ENotSquare.
LoadedPicture LoadSquarePicture(const std::string& fileName);

// The format of a file held in memory once its headers have shown a square picture: everything
// LoadSquarePicture judges before decoding, with the same errors.
PictureFormat JudgeSquarePicture(const std::string& fileName, std::span<const std::uint8_t> file);

// The rest of LoadSquarePicture for the bytes of `fileName` read already and judged to be of
// `format` by JudgeSquarePicture, in a buffer that is let go. The decoded picture moves through
// the memory of a vector, so the bytes are copied into one first (one pass over the file, little
// beside decoding it).
LoadedPicture DecodeJudgedPicture(const std::string& fileName, PictureFormat format,
                                  ByteBuffer file);

// True for a BMP file (judged square already) whose pixels lie in plain rows, uncompressed.
bool HasPlainRows(PictureFormat format, std::span<const std::uint8_t> file);

// The picture and rows of such a file, refused exactly as LoadSquarePicture refuses it.
bmp::FileRows ReadSquareRows(const std::string& fileName, std::span<const std::uint8_t> file);

// The side of the square picture in a BMP or PNG file, from its headers alone: the rest of the
// file is not even read. Throws EFOpenError, a bmp::Error or an EInvalidGraphic (with the file's
// name, of the kind the reader found) or
// ENotSquare.
std::int32_t SquareSideOf(const std::string& fileName);

// The side of a loaded square picture.
std::uint32_t SideOf(const StoredPicture& picture);

// Writes the picture as `format` (in its own format: at its own depth, with its palette, masks
// or chunks), replacing `fileName` in one step (the old file stays whole if anything fails).
// Throws EFCreateError, or EInvalidGraphic when `format` cannot hold the picture exactly.
void SavePicture(const StoredPicture& picture, PictureFormat format, const std::string& fileName);
