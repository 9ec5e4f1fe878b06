#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "BmpImage.h"
#include "Exceptions.h"

// A picture whose width and height differ: the map needs a square.
class ENotSquare : public Exception {
  public:
    explicit ENotSquare(const std::string& fileName);
};

// A decoded square picture, as stored (depth, palette, masks, one value per pixel), with the bytes
// of its file: they are no longer needed as such, but their memory can serve as scratch space
// for moving the pixels instead of asking the system for more.
struct LoadedPicture {
    bmp::Image Image;
    std::vector<std::uint8_t> FileBytes;
};

// Reads and decodes a BMP file. A picture that is not square is refused from its headers, before
// its pixels are decoded. Throws EFOpenError, a bmp::Error (with the file's name) or
// ENotSquare.
LoadedPicture LoadSquarePicture(const std::string& fileName);

// The side of the square picture in a BMP file, from its headers alone: the rest of the file is
// not even read. Throws EFOpenError, a bmp::Error (with the file's name) or ENotSquare.
std::int32_t SquareSideOf(const std::string& fileName);

// Writes the picture at its own depth, with its palette and masks, replacing `fileName` in one
// step (the old file stays whole if anything fails). Throws EFCreateError.
void SavePicture(const bmp::Image& image, const std::string& fileName);
