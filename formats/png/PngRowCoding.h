#pragma once

#include "formats/png/PngContext.h"
#include "formats/png/PngImage.h"
#include "formats/png/PngUnfilteredPixels.h"

namespace png::detail {

// The ways a picture's rows may be written, the quickest first.
enum class RowCoding {
    UnfilteredHuffmanOnly,      // PngUnfilteredPixels, on every thread: pixels of many colours
                                // that have been moved
    UnfilteredFastestMatching,  // the same with zlib's level 1: moved pixels of few colours
    SubOrAverageHuffmanOnly,    // the library's Sub or Average filter, as it chooses for each
                                // row, then Huffman coding alone: a smooth photograph, in half
                                // the time the next takes
    FilteredHuffmanOnly,        // the filter the library chooses for each row, then Huffman coding
                                // alone: a photograph
    Filtered,                   // the library's filters and deflate at its own level: drawings
};

// The quickest way that makes a file within 1% of the smallest of `image`'s rows: a quicker way
// is worth that much more. Judged on a few bands of rows spread over the picture, each way
// encoded by the library.
RowCoding QuickestSmallRowCoding(const Image& image, const FileRows& rows);

// Has the library's encoder write the rows `coding`'s way; the unfiltered ways on one thread.
void SetRowCoding(spng_ctx* encoder, RowCoding coding);

}  // namespace png::detail
