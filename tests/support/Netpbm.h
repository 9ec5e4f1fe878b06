#pragma once

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/FileBytes.h"

// The binary gray (P5) and colour (P6) netpbm files Pillow writes, with samples of 8 bits: how the
// tests keep another reader's decode of a picture beside it.
struct NetpbmPicture {
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    int Channels = 0;                   // 1 for P5, 3 for P6
    std::vector<std::uint8_t> Samples;  // top row first, as in the file
};

namespace netpbm_detail {

// The next number of the header, past white space and comments; `at` ends on the byte after it.
inline std::uint32_t HeaderNumber(const std::vector<std::uint8_t>& bytes, std::size_t& at) {
    while (at < bytes.size() && (std::isspace(bytes[at]) != 0 || bytes[at] == '#')) {
        if (bytes[at] == '#') {
            while (at < bytes.size() && bytes[at] != '\n') {
                ++at;
            }
        } else {
            ++at;
        }
    }
    std::uint32_t value = 0;
    bool any = false;
    for (; at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9'; ++at, any = true) {
        value = value * 10 + (bytes[at] - '0');
    }
    if (!any) {
        throw std::runtime_error("netpbm header: number expected");
    }
    return value;
}

}  // namespace netpbm_detail

inline NetpbmPicture ReadNetpbm(const std::filesystem::path& path) {
    const std::vector<std::uint8_t> bytes = ReadBytes(path);
    if (bytes.size() < 2 || bytes[0] != 'P' || (bytes[1] != '5' && bytes[1] != '6')) {
        throw std::runtime_error(path.string() + ": not a binary PGM or PPM file");
    }
    NetpbmPicture picture;
    picture.Channels = bytes[1] == '5' ? 1 : 3;
    std::size_t at = 2;
    picture.Width = netpbm_detail::HeaderNumber(bytes, at);
    picture.Height = netpbm_detail::HeaderNumber(bytes, at);
    if (netpbm_detail::HeaderNumber(bytes, at) != 255) {
        throw std::runtime_error(path.string() + ": samples of other than 8 bits");
    }
    ++at;  // the one white-space byte before the samples
    const std::size_t size = std::size_t{picture.Width} * picture.Height * picture.Channels;
    if (bytes.size() - at != size) {
        throw std::runtime_error(path.string() + ": samples do not fill the picture");
    }
    picture.Samples.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end());
    return picture;
}
