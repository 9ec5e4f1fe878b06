/*
 * Finds the extension from the places of the last slash and last dot.
 */
#include "files/FileNames.h"

#include <algorithm>
#include <cctype>

namespace files {

std::string LowerCaseExtension(const std::string& fileName) {
    const std::size_t nameStart = fileName.find_last_of('/') + 1;  // npos + 1 == 0
    const std::size_t dot = fileName.find_last_of('.');
    // For "a.b/c" the name starts at 4 and the dot is at 1, so it is the folder's.
    if (dot == std::string::npos || dot < nameStart) {
        return {};
    }
    std::string extension = fileName.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

}  // namespace files
