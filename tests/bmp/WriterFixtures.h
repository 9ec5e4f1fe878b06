#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace bmp::testing {

// One file of tests/data/bmp/writers as its MANIFEST line describes it: made by another program,
// with ImageMagick's decode of it beside it as <name>.ppm.
struct WriterFixture {
    std::string File;         // "im-rle8-98.bmp"
    std::string Writer;       // "ImageMagick-6.9.11-60"
    std::uint16_t Bits = 0;   // bits per pixel
    std::string Compression;  // "none", "rle8", "rle4" or "bitfields"
    bool TopDown = false;
    std::size_t PaletteEntries = 0;  // the entries a pixel can address; 0 without a palette
    std::uint32_t HeaderSize = 0;
};

inline std::ostream& operator<<(std::ostream& out, const WriterFixture& fixture) {
    return out << fixture.File;
}

std::filesystem::path WritersDir();  // tests/data/bmp/writers

// Every line of the MANIFEST, in its order; throws std::runtime_error on a line it cannot read.
std::vector<WriterFixture> WriterFixtures();

// A binary PPM (P6, 8 bits a channel): its size and its colours 0x00RRGGBB, top row first.
struct RgbPicture {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::vector<std::uint32_t> Colours;
};

// Throws std::runtime_error when the file is missing, not a P6 of 8-bit channels, or short.
RgbPicture ReadPpm(const std::filesystem::path& path);

// ImageMagick's decode of one fixture.
RgbPicture ImageMagickDecodeOf(const WriterFixture& fixture);

}  // namespace bmp::testing
