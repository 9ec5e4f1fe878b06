#pragma once

#include <cstdint>
#include <span>

#include "formats/bmp/BmpHeaders.h"
#include "formats/bmp/BmpImage.h"
#include "formats/bmp/BmpLayout.h"

namespace bmp {

// The headers of a file read and checked once: a caller that judges a picture by its headers can
// then decode it, or read its rows, without the headers being read a second time.
struct ParsedHeaders {
    HeaderSummary Summary;
    detail::FileHeader File;
    detail::DibHeader Dib;
    detail::CompressionPlan Plan;
};

// ReadHeaders, keeping what it read.
ParsedHeaders ParseHeaders(std::span<const std::uint8_t> fileStart,
                           std::uint64_t maxPixels = kMaxPicturePixels);

// Whether the palette the headers declare runs into the bytes where the pixels start, as in some
// damaged or hand-made files: the two share bytes, so moving such a file's pixels where they lie
// would change its colours.
bool PaletteRunsIntoPixels(const ParsedHeaders& headers);

// Decode of a whole file whose headers ParseHeaders has read already: the same results and errors,
// from the palette on (ReadRows has the same form, in BmpFileRows.h).
Image Decode(std::span<const std::uint8_t> file, const ParsedHeaders& headers);

}  // namespace bmp
