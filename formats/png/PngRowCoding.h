#pragma once

#include <optional>

#include "formats/png/PngImage.h"
#include "formats/png/PngUnfilteredPixels.h"

namespace png::detail {

// How `image`'s rows make the smallest file: left unfiltered and deflated one of the ways of
// PngUnfilteredPixels.h, or filtered and deflated by the library as it chooses (nothing). Judged
// on a few bands of rows spread over the picture, each way encoded by the library; a tie goes to
// the quicker way. A photograph as it was taken, or lines drawn, come out far smaller filtered; a
// picture whose pixels have been moved comes out smaller unfiltered.
std::optional<UnfilteredDeflate> SmallestUnfilteredWay(const Image& image, const FileRows& rows);

}  // namespace png::detail
