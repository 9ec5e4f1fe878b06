#pragma once

#include <cstddef>
#include <cstdint>

#include <tiffio.h>

#include "formats/tiff/TiffImage.h"

// The strips or tiles a picture's pixels lie in, as the library reads them, checked against the
// file before any is read: the library would otherwise read past the end of the bytes it is given
// no more than the file says, filling in what is missing.
namespace tif::detail {

struct Blocks {
    bool Tiled = false;
    std::uint32_t Columns = 0;  // a tile's width; the picture's, for strips
    std::uint32_t Rows = 0;     // a tile's length, or the rows of a strip
    // 1, or the samples of a pixel when each lies in a plane of its own.
    std::uint32_t Planes = 1;
    std::uint32_t SamplesInPlane = 1;  // of a pixel: all its samples, or 1 in a plane apart
    std::uint64_t RowBytes = 0;        // one row of a block, of one plane
    std::uint64_t Count = 0;           // strips or tiles, every plane's

    std::size_t SamplesPerRow(std::uint32_t columns) const {
        return std::size_t{columns} * SamplesInPlane;
    }
};

// Throws EMalformed for a tile of no size or far larger than the picture, and for blocks whose
// number or size the library reckons otherwise than the directory's fields give.
Blocks BlocksOf(TIFF* tiff, const HeaderSummary& headers);

// Throws ETruncated for a block that runs past the end of the file, and EMalformed for one that
// holds no bytes, or fewer than its pixels take uncompressed or could take compressed: so a small
// file that claims a large picture is refused before its pixels are allocated.
void CheckBlocksWithin(TIFF* tiff, const Blocks& blocks, const HeaderSummary& headers,
                       std::uint64_t fileSize);

// The largest block the library may allocate at once while reading a file of `fileSize` bytes
// whose headers are these: its directory's arrays and a strip or tile lie within the file, and
// its rows are no longer than the picture's.
std::uint64_t MostLibraryAllocation(const HeaderSummary& headers, std::uint64_t fileSize);

}  // namespace tif::detail
