#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The pixels of a PNG file written without filters, their deflate stream made by zlib in slices
// that threads compress at once.
//
// Once moved, a picture's pixels have no neighbours in common: a filter turns each byte into a
// difference of two unrelated ones, which takes more room than the byte. Plain rows give the
// smaller file, coded byte by byte when the pixels are of many colours (moved from a photograph:
// deflate's search for repeats finds next to none, and takes two thirds of the time), or with
// zlib's quickest search when a few colours repeat. The library deflates the stream in one piece,
// on one thread. Here each slice of the stream is deflated on its own, ended on a byte boundary
// so that the slices follow each other as one stream (the way pigz works), in its own IDAT chunk.
namespace png::detail {

enum class UnfilteredDeflate {
    HuffmanOnly,      // no search for repeats
    FastestMatching,  // zlib's level 1
};

// A picture's rows as the file holds them before filtering: `Height` rows of `RowBytes` bytes one
// after the other, packed below 8 bits.
struct FileRows {
    const std::uint8_t* Data = nullptr;
    std::size_t RowBytes = 0;
    std::uint32_t Height = 0;
};

// The bytes of the stream each slice deflates, the last one fewer: fixed, so that the file is
// the same for any number of threads. A slice starts with no earlier bytes to match, which costs
// next to nothing at this length.
inline constexpr std::size_t kUnfilteredSliceBytes = std::size_t{1} << 19;

// Appends to `file` the IDAT chunks of `rows`, each row with filter type 0, deflated `way` on up
// to `threads` threads. Throws std::bad_alloc when the memory runs out.
void AppendUnfilteredPixels(std::vector<std::uint8_t>& file, const FileRows& rows,
                            UnfilteredDeflate way, unsigned threads);

// Appends the chunk IEND.
void AppendEnd(std::vector<std::uint8_t>& file);

}  // namespace png::detail
