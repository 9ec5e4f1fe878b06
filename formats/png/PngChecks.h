#pragma once

#include <string>

#include "formats/png/PngImage.h"

// What a picture must be for a PNG file to hold it, shared by the reader and the writer.
namespace png::detail {

// Every pixel of a palette picture names an entry of its palette: the file format demands it,
// and a converted copy could not say which colour an index past the end shows. Empty when that
// holds, otherwise what is wrong; the reader and the writer each refuse with their own kind.
std::string PaletteIndexFault(const Image& image);

// Size, colour type and depth, the pixels' bytes and their values. Throws png::EUnwritable.
void CheckEncodable(const Image& image);

}  // namespace png::detail
