#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "formats/png/PngImage.h"

// The chunks a picture carries as they were read (CarriedChunk): found in the file by walking its
// chunks, and put back into a file the library writes, each at its place.
namespace png::detail {

// The carried chunks of a whole file that the library has decoded, in their order, the modelled
// ones among them. Never reads outside `file`; stops at a chunk that does not fit in it.
std::vector<CarriedChunk> CarriedChunksOf(std::span<const std::uint8_t> file);

// Leaves out of `image.Carried` the chunks of a kind a file holds once (tRNS, gAMA, cHRM, sRGB,
// iCCP, pHYs) whose field the library left empty: it takes no notice of such a chunk where it
// stands (misplaced, damaged, or after another of its kind), and written back without what stood
// before it, it might be taken the next time. Tells whether each filled field has exactly one
// chunk left, so that the file's chunks say what the fields say and can be written back for
// them; a file with two chunks of a kind does not (which one the library took is not known).
bool KeepModelledChunksTheLibraryTook(Image& image);

// Whether `image`'s modelled chunks are to be written as Carried holds them, its fields still
// saying what those chunks said when read (see Image).
bool ModelledChunksAsRead(const Image& image);

// How many frames an animated PNG (APNG) says it has in its acTL chunk, or 0 for a still picture.
// The library reads the first frame alone and ignores the animation's chunks. Never reads outside
// `file`.
std::uint32_t AnimationFrames(std::span<const std::uint8_t> file);

// Puts into `head`, a file as the library wrote it up to its pixels (the signature and the
// chunks before the first IDAT), the chunks that stood before the pixels: those that stood before
// PLTE just before its PLTE (at its end when it has none), then those that stood between PLTE and
// the pixels at its end, each place's chunks in their order. The chunks Image models are left out
// unless `withModelled`: the library has written them from the fields then.
void PutChunksBeforePixels(std::vector<std::uint8_t>& head, const std::vector<CarriedChunk>& chunks,
                           bool withModelled);

// Appends to a file written up to the end of its pixels the chunks that stood after them, in
// their order, for IEND to follow; the modelled ones only when `withModelled`.
void AppendChunksAfterPixels(std::vector<std::uint8_t>& file,
                             const std::vector<CarriedChunk>& chunks, bool withModelled);

}  // namespace png::detail
