#pragma once

#include <string>

namespace files {

// The text after the last dot of the file's own name (not of a folder's), in small letters;
// empty when there is none. "Photos/Cat.PNG" gives "png".
std::string LowerCaseExtension(const std::string& fileName);

}  // namespace files
