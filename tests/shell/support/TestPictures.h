#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/bmp/BmpImage.h"

// Pictures the shell's tests load, made in code so every case says what it contains.
namespace testpictures {

// A 24-bit picture in which every pixel has a colour of its own, so any misplaced pixel shows.
bmp::Image DistinctColours(std::int32_t width, std::int32_t height);

// An 8-bit picture with a 256-entry palette whose pixels use every entry.
bmp::Image PaletteIndexed(std::int32_t side);

// What the picture looks like after `steps` steps of (x, y) -> ((x + y) mod N, (x + 2y) mod N),
// worked out one pixel at a time in whole numbers (square pictures only).
bmp::Image Scrambled(const bmp::Image& picture, int steps);

// The file contents of a one-image icon of `side` x `side` pixels (32-bit, with its mask).
std::vector<std::uint8_t> IconFile(std::uint8_t side);

// The file contents of a placeable Windows metafile of `side` x `side` pixels at 96 per inch.
std::vector<std::uint8_t> MetafileFile(std::int16_t side);

// The file contents of an enhanced metafile (header record and end record) whose frame is
// `frameHundredthsOfMm` square.
std::vector<std::uint8_t> EnhancedMetafileFile(std::int32_t frameHundredthsOfMm);

void WriteBmp(const std::string& path, const bmp::Image& picture);

// The file contents of `picture` converted to PNG (8-bit RGB for a 24-bit picture).
std::vector<std::uint8_t> PngFile(const bmp::Image& picture);

}  // namespace testpictures
