#pragma once

#include <cstdint>
#include <vector>

#include "formats/tiff/TiffImage.h"
#include "formats/tiff/TiffStructure.h"

// How the first directory says the pixels are stored, and whether the reader takes them: read
// from the directory's entries alone, with the TIFF defaults for the fields it leaves out.
namespace tif::detail {

struct StoredLayout {
    std::uint64_t Width = 0;
    std::uint64_t Height = 0;
    std::uint64_t Photometric = 0;
    std::uint64_t SamplesPerPixel = 1;
    std::vector<std::uint64_t> BitsPerSample{1};
    std::vector<std::uint64_t> SampleFormat{1};
    std::vector<std::uint64_t> ExtraSamples;
    std::uint64_t Compression = kNoCompression;
    std::uint64_t PlanarConfig = 1;
    bool Tiled = false;
};

// Reads the fields from `directory`, whose values `file` must hold (HeadersBytesOf says how far
// they go). Throws ETruncated when it does not, EMalformed for a field of the wrong type or count
// and for a missing ImageWidth, ImageLength or PhotometricInterpretation.
StoredLayout LayoutOf(const FileBytes& file, const Directory& directory);

// The tags LayoutOf reads, whose values ReadHeaders needs.
const std::vector<std::uint16_t>& LayoutTags();

// The layout as the reader takes it. Throws EUnsupported for what it does not take (the
// messages say what and why) and EMalformed for a layout that makes no sense.
HeaderSummary Judge(const StoredLayout& layout, std::uint64_t maxPixels);

}  // namespace tif::detail
