#pragma once

#include <cstdint>
#include <string>

#include "ProgressBar.h"

// "frame_000042.bmp": six digits at least, so that the names sort in order.
std::string FrameFileName(std::uint64_t index);

// How many frames WriteFrames writes: the picture as loaded and after every `every` steps up to
// `count`.
std::uint64_t FrameCount(std::uint64_t count, std::uint64_t every);

// Writes the square picture in `input` into `folder` (created when missing) as it is after 0,
// every, 2 * every, ... steps, no further than `count` steps, reporting each frame to `progress`.
void WriteFrames(const std::string& input, const std::string& folder, std::uint64_t count,
                 std::uint64_t every, ProgressBar& progress);
