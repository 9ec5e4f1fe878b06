#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/FileBytes.h"

// The PAM (P7) files the TIFF fixtures' script writes beside each picture: another reader's
// samples at the depth the file stores them, one byte a sample up to MAXVAL 255, two big-endian
// bytes above: the layout of the program's exchange form.
struct PamPicture {
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    int Depth = 0;  // samples a pixel
    std::uint32_t MaxValue = 0;
    std::string TupleType;
    std::vector<std::uint8_t> Samples;  // top row first, as in the file
};

inline PamPicture ReadPam(const std::filesystem::path& path) {
    const std::vector<std::uint8_t> bytes = ReadBytes(path);
    const std::string text(bytes.begin(), bytes.end());
    constexpr std::string_view kEnd = "ENDHDR\n";
    const std::size_t end = text.find(kEnd);
    if (text.rfind("P7\n", 0) != 0 || end == std::string::npos) {
        throw std::runtime_error(path.string() + ": not a PAM file");
    }
    PamPicture picture;
    std::istringstream header(text.substr(3, end - 3));
    for (std::string key; header >> key;) {
        if (key == "WIDTH") {
            header >> picture.Width;
        } else if (key == "HEIGHT") {
            header >> picture.Height;
        } else if (key == "DEPTH") {
            header >> picture.Depth;
        } else if (key == "MAXVAL") {
            header >> picture.MaxValue;
        } else if (key == "TUPLTYPE") {
            header >> picture.TupleType;
        }
    }
    const std::size_t sampleBytes = picture.MaxValue > 255 ? 2 : 1;
    const std::size_t size = std::size_t{picture.Width} * picture.Height *
                             static_cast<std::size_t>(picture.Depth) * sampleBytes;
    const std::size_t start = end + kEnd.size();
    if (bytes.size() - start != size) {
        throw std::runtime_error(path.string() + ": samples do not fill the picture");
    }
    picture.Samples.assign(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end());
    return picture;
}
