#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "cli/ProgressBar.h"
#include "engine/permutation/ShearKey.h"
#include "formats/PictureFormat.h"

namespace cli {

// "frame_000042.bmp" or "frame_000042.png": six digits at least, so that the names sort in order.
std::string FrameFileName(std::uint64_t index, const formats::PictureFormat& format);

// How many frames WriteFrames writes: the picture as loaded and after every `every` steps up to
// `count`.
std::uint64_t FrameCount(std::uint64_t count, std::uint64_t every);

// Writes the picture in `input` into `folder` (created when missing) as it is after 0, every,
// 2 * every, ... steps of the map with `key`, no further than `count` steps, reporting each frame
// to `progress`.
// The frames are in `format`, or when it is null in the input's own format (PNG for a format the
// program only reads, or a file stored lossily); a format that cannot hold the picture exactly is
// refused before anything is written. What the conversion into it leaves out is told on `err` once,
// before the first frame (WarnOfLosses).
void WriteFrames(const std::string& input, const std::string& folder, std::uint64_t count,
                 std::uint64_t every, engine::ShearKey key, const formats::PictureFormat* format,
                 ProgressBar& progress, std::ostream& err);

}  // namespace cli
