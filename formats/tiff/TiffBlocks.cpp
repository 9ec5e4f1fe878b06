/*
 * Works out how a TIFF picture is cut into strips or tiles, and refuses a file whose blocks cannot
 * hold its pixels. BlocksOf sizes a block from the library's fields and the headers, then holds
 * its own count and row length against the library's. CheckBlocksWithin takes that result and
 * tests where the blocks lie and whether their bytes could give their pixels. Both need an open
 * handle and decode nothing, so they can run before memory is set aside for the picture.
 */
#include "formats/tiff/TiffBlocks.h"

#include <algorithm>
#include <string>

#include "formats/tiff/TiffErrors.h"
#include "formats/tiff/TiffSamples.h"

namespace tif::detail {
namespace {

// Tiles of up to 2048 x 2048 pixels are taken whatever the picture's size; larger ones only
// where the picture is as large.
constexpr std::uint64_t kMostTilePixels = std::uint64_t{1} << 22;

std::string Number(std::uint64_t value) {
    return std::to_string(value);
}

// Rounds up, so that a part block at the edge counts: 1000 pixels in steps of 256 give (1000 +
// 255) / 256 = 4. A step of 0 would divide by zero, hence the refusals in SizeTiles and
// SizeStrips.
std::uint64_t Across(std::uint64_t length, std::uint64_t step) {
    return (length + step - 1) / step;
}

void SizeTiles(TIFF* tiff, const HeaderSummary& headers, Blocks& blocks) {
    TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &blocks.Columns);
    TIFFGetField(tiff, TIFFTAG_TILELENGTH, &blocks.Rows);
    // In 64 bits the product of two 32-bit sides cannot wrap to a small number that would pass. A
    // tile of 4096 x 4096 has 16777216 pixels, above kMostTilePixels (4194304), so the picture
    // must have at least as many.
    const std::uint64_t pixels = std::uint64_t{blocks.Columns} * blocks.Rows;
    if (pixels == 0 ||
        pixels > std::max(kMostTilePixels, std::uint64_t{headers.Width} * headers.Height)) {
        throw EMalformed("The TIFF file's tiles are " + Number(blocks.Columns) + " x " +
                         Number(blocks.Rows) + " pixels, for a picture of " +
                         Number(headers.Width) + " x " + Number(headers.Height) + ".");
    }
}

void SizeStrips(TIFF* tiff, const HeaderSummary& headers, Blocks& blocks) {
    std::uint32_t rows = 0;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rows);
    if (rows == 0) {
        throw EMalformed("The TIFF file's strips have no rows (RowsPerStrip 0).");
    }
    blocks.Columns = headers.Width;
    // Without RowsPerStrip the library's default is 2^32 - 1, meaning one strip for the whole
    // picture; the cut to its height makes Rows a true count.
    blocks.Rows = std::min(rows, headers.Height);
}

// The most bytes of pixels one byte of a block decodes to, where the compression has a bound:
// deflate at most 1032, LZW's longest string of 4096 bytes for 9 bits, PackBits 128 for 2. CCITT,
// LZMA and ZSTD can give a whole row of one colour, or more, from a few bits: a small file may
// truly hold a large picture, held to the pixel cap alone.
std::uint64_t MostExpansion(std::uint16_t compression) {
    switch (compression) {
        case kNoCompression:
            return 1;
        case kPackBits:
            return 64;
        case kAdobeDeflate:
        case kDeflate:
            return 1032;
        case kLzw:
            // 4096 bytes for 9 bits is about 3641 for one byte, so this bound is rounded up.
            return 4096;
        default:
            return 0;
    }
}

// The bytes of the block `index` (of all planes' blocks) takes uncompressed.
std::uint64_t BlockBytes(const Blocks& blocks, const HeaderSummary& headers, std::uint64_t index) {
    if (blocks.Tiled) {
        return blocks.RowBytes * blocks.Rows;
    }
    // A plane's strips come before the next plane's, and its last may be short. With 100 rows in
    // strips of 30 a plane has 4: index 7 is strip 3 of the second plane, starts at row 90 and has
    // 10 rows.
    const std::uint64_t perPlane = Across(headers.Height, blocks.Rows);
    const std::uint64_t firstRow = (index % perPlane) * blocks.Rows;
    return blocks.RowBytes * std::min<std::uint64_t>(blocks.Rows, headers.Height - firstRow);
}

}  // namespace

Blocks BlocksOf(TIFF* tiff, const HeaderSummary& headers) {
    Blocks blocks;
    blocks.Tiled = headers.Tiled;
    const int samples = SamplesPerPixel(headers.Colour, headers.Extra);
    blocks.Planes = headers.SeparatePlanes ? static_cast<std::uint32_t>(samples) : 1;
    blocks.SamplesInPlane = headers.SeparatePlanes ? 1 : static_cast<std::uint32_t>(samples);
    if (blocks.Tiled) {
        SizeTiles(tiff, headers, blocks);
    } else {
        SizeStrips(tiff, headers, blocks);
    }
    blocks.RowBytes = PackedRowBytes(blocks.SamplesPerRow(blocks.Columns), headers.BitsPerSample);
    const std::uint64_t expected =
        Across(headers.Width, blocks.Columns) * Across(headers.Height, blocks.Rows) * blocks.Planes;
    blocks.Count = blocks.Tiled ? TIFFNumberOfTiles(tiff) : TIFFNumberOfStrips(tiff);
    const std::uint64_t libraryRow =
        blocks.Tiled ? TIFFTileRowSize64(tiff) : TIFFScanlineSize64(tiff);
    // ReadStrips sizes its buffer from RowBytes, and TIFFReadScanline is told no buffer size: were
    // the library's row longer, it would write past the end.
    if (blocks.Count != expected || libraryRow != blocks.RowBytes) {
        throw EMalformed("The TIFF library reckons the file's " +
                         std::string(blocks.Tiled ? "tiles" : "strips") +
                         " otherwise than its directory gives them.");
    }
    return blocks;
}

void CheckBlocksWithin(TIFF* tiff, const Blocks& blocks, const HeaderSummary& headers,
                       std::uint64_t fileSize) {
    const std::string kind = blocks.Tiled ? "tile " : "strip ";
    for (std::uint32_t i = 0; i < blocks.Count; ++i) {
        int failed = 0;
        const std::uint64_t offset = TIFFGetStrileOffsetWithErr(tiff, i, &failed);
        const std::uint64_t bytes = failed ? 0 : TIFFGetStrileByteCountWithErr(tiff, i, &failed);
        if (failed != 0) {
            throw EMalformed("The TIFF file does not say where its " + kind + Number(i) + " lies.");
        }
        if (bytes == 0) {
            throw EMalformed("The TIFF file's " + kind + Number(i) + " holds no bytes.");
        }
        // Comparing with what is left after the offset avoids a sum that could wrap. In a file of
        // 1000 bytes, 200 bytes at offset 900 are refused: 100 are left.
        if (offset > fileSize || bytes > fileSize - offset) {
            throw ETruncated("The TIFF file ends before its pixels do: its " + kind + Number(i) +
                             " would take bytes " + Number(offset) + " to " +
                             Number(offset + bytes) + " of " + Number(fileSize) + ".");
        }
        const std::uint64_t needed = BlockBytes(blocks, headers, i);
        const std::uint64_t expansion = MostExpansion(headers.Compression);
        // Rounded up: a deflated tile of 196608 bytes needs at least (196608 + 1031) / 1032 = 191.
        if (expansion > 0 && bytes < (needed + expansion - 1) / expansion) {
            throw EMalformed("The TIFF file's " + kind + Number(i) + " holds " + Number(bytes) +
                             " bytes, too few for the " + Number(needed) +
                             " bytes of pixels it must give.");
        }
    }
}

std::uint64_t MostLibraryAllocation(const HeaderSummary& headers, std::uint64_t fileSize) {
    constexpr std::uint64_t kLeeway = std::uint64_t{64} << 20;
    return kLeeway + 2 * fileSize + 16 * std::uint64_t{headers.Width};
}

}  // namespace tif::detail
