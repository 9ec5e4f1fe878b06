#pragma once

#include "PngImage.h"

// What a picture must be for a PNG file to hold it, shared by the reader and the writer.
namespace png::detail {

// Every pixel of a palette picture names an entry of its palette: the file format demands it,
// and a converted copy could not say which colour an index past the end shows. Throws
// png::Error (the writer's check turns it into png::EUnwritable).
void CheckPaletteIndices(const Image& image);

// Size, colour type and depth, the pixels' bytes and their values. Throws png::EUnwritable.
void CheckEncodable(const Image& image);

}  // namespace png::detail
