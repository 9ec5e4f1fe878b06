#pragma once

#include <string>
#include <vector>

// The formats of the format table as the help texts name them, so that a new format shows there
// without a word of the command line changing.
namespace cli {

// "a, b or c" with `last` " or "; "a or b"; "a".
std::string Listed(const std::vector<std::string>& words, const std::string& last);

// "a|b|c" with `between` "|": the same word between every two.
std::string Joined(const std::vector<std::string>& words, const std::string& between);

// "BMP", "PNG": every format read.
std::vector<std::string> ReadTitles();

// "bmp", "png": every format written, as --format takes them and frame files end.
std::vector<std::string> WrittenNames();

// ".bmp", ".png": the extensions of an output name that pick the format written.
std::vector<std::string> WrittenExtensions();

// "JPEG is read only, written as PNG": the formats read but never written and what they are
// written as, or "" when every format read is written too.
std::string ReadOnlyNote();

// "JPEG is read only, written as PNG; a picture stored lossily is written as PNG": what the
// program writes a picture as when the output's name asks for no format and the input's format is
// not written, or would be written another way than the file was.
std::string DefaultFormatNote();

// "bmp|png": every format written, as --format shows what it takes.
std::string WrittenNamesChoice();

// "frame_000000.bmp, frame_000001.bmp, ... (or .png)": the frames' names in the first format
// written, then the other formats' endings.
std::string FrameNamesExample();

}  // namespace cli
