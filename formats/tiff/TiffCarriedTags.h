#pragma once

#include <string>
#include <vector>

#include <tiffio.h>

#include "formats/tiff/TiffImage.h"
#include "formats/tiff/TiffStructure.h"

// The tags that stay true when pixels only move, read from the library's handle and written to
// another, and the names of those of a file that are neither carried nor about how its pixels are
// stored.
namespace tif::detail {

// The carried tags of the directory the handle has read. A tag whose values would not come back
// as read once written (a resolution in no known unit, a rational too small or negative) is not
// kept: its names go to `notKept`.
CarriedTags ReadCarriedTags(TIFF* tiff, std::vector<std::string>& notKept);
void WriteCarriedTags(TIFF* tiff, const CarriedTags& tags);

// The library's names of the tags of `directory` that Encode does not write back, each once,
// in the order of the directory.
std::vector<std::string> TagsLeftOut(TIFF* tiff, const Directory& directory);

}  // namespace tif::detail
