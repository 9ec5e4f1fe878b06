#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "formats/png/PngImage.h"

// The chunks a picture carries as they were read (CarriedChunk): found in the file by walking its
// chunks, and put back into a file the library wrote, each at its place.
namespace png::detail {

// The carried chunks of a whole file that the library has decoded, in their order. Never reads
// outside `file`; stops at a chunk that does not fit in it.
std::vector<CarriedChunk> CarriedChunksOf(std::span<const std::uint8_t> file);

// `encoded` with `chunks` put in: those that stood before PLTE just before its PLTE (or its first
// IDAT when it has none), those that stood between PLTE and the pixels just before its first
// IDAT, and the others just before IEND, each place's chunks in their order.
std::vector<std::uint8_t> WithCarriedChunks(const std::vector<std::uint8_t>& encoded,
                                            const std::vector<CarriedChunk>& chunks);

}  // namespace png::detail
