#pragma once

#include <cstdint>
#include <string>

namespace cli {

enum class Direction { Forward, Backward };

// The forward steps that undo `count` steps on an n x n picture: the rest of the period.
std::uint64_t StepsUndoing(std::uint32_t n, std::uint64_t count);

// Reads the square picture in `input` (of any format the table knows), moves every pixel `count`
// steps of the map (Backward: back along its orbit) and writes the result to `output`, which may
// be `input` itself, in the format its name's extension asks for, else the input's. Throws an
// Exception naming the file when it cannot be read, is not square, cannot be written, or cannot
// be written in that format without changing a pixel. `threads` share the work on one picture
// where its file's layout allows; the result is the same for any number.
void ScrambleFile(const std::string& input, const std::string& output, std::uint64_t count,
                  Direction direction, unsigned threads = 1);

}  // namespace cli
