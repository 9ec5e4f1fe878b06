#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/permutation/ShearKey.h"
#include "formats/PictureFormat.h"

namespace cli {

enum class Direction { Forward, Backward };

// How far and which way to move a picture, and with which key.
struct MoveRequest {
    std::uint64_t Count = 1;
    Direction Way = Direction::Forward;
    engine::ShearKey Key;
};

// One picture to move: where it comes from, where it goes and in which format.
struct FilePair {
    std::string Input;   // a file, or "-" for standard input
    std::string Output;  // a file, or "-" for standard output
    // The format --format asks for, or null: then the output's extension decides, else the input.
    const formats::PictureFormat* Format = nullptr;
};

// Reads the picture in the pair's input (of any format the table knows, any width and height),
// moves every pixel as `request` says (Backward: back along its orbit) and writes the result to
// its output, which may be the input itself. The format written is the pair's, else the one the
// output's extension asks for, else the input's (PNG for an input whose format is only read,
// JPEG, or that was stored lossily, a lossy WebP); so standard output gets the input's. Throws an
// Exception naming the file when it cannot be read, cannot be written, or cannot be written in that
// format without changing a pixel; an extension naming a format that is never written (.jpg) is
// refused before the input is read. `threads` share the work on one picture where its file's layout
// and its shape allow; the result is the same for any number. Returns what the conversion into
// another format left out of the picture, each a sentence for the user
// (formats::Conversion::Losses).
std::vector<std::string> ScrambleFile(const FilePair& pair, const MoveRequest& request,
                                      unsigned threads = 1);

}  // namespace cli
