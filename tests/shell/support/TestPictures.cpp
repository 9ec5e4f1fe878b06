#include "TestPictures.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace testpictures {

namespace {

void PutLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

}  // namespace

bmp::Image DistinctColours(std::int32_t width, std::int32_t height) {
    bmp::Image picture;
    picture.Width = width;
    picture.Height = height;
    picture.BitsPerPixel = 24;
    picture.Values.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            // Spread the index over all three channels so neighbours differ visibly.
            const auto index = static_cast<std::uint32_t>(y * width + x);
            picture.At(x, y) = (index * 2654435761u) & 0x00FFFFFFu;
        }
    }
    return picture;
}

bmp::Image PaletteIndexed(std::int32_t side) {
    bmp::Image picture;
    picture.Width = side;
    picture.Height = side;
    picture.BitsPerPixel = 8;
    for (std::uint32_t entry = 0; entry < 256; ++entry) {
        picture.Palette.push_back((entry << 16) | ((255 - entry) << 8) | ((entry * 7) & 0xFF));
    }
    picture.Values.resize(static_cast<std::size_t>(side) * static_cast<std::size_t>(side));
    for (std::int32_t y = 0; y < side; ++y) {
        for (std::int32_t x = 0; x < side; ++x) {
            picture.At(x, y) = static_cast<std::uint32_t>(x * 31 + y * 17) % 256;
        }
    }
    return picture;
}

bmp::Image Scrambled(const bmp::Image& picture, int steps) {
    const std::int64_t n = picture.Width;
    bmp::Image result = picture;
    for (std::int64_t y0 = 0; y0 < n; ++y0) {
        for (std::int64_t x0 = 0; x0 < n; ++x0) {
            std::int64_t x = x0;
            std::int64_t y = y0;
            for (int step = 0; step < steps; ++step) {
                const std::int64_t nextX = (x + y) % n;
                const std::int64_t nextY = (x + 2 * y) % n;
                x = nextX;
                y = nextY;
            }
            result.At(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)) =
                picture.At(static_cast<std::int32_t>(x0), static_cast<std::int32_t>(y0));
        }
    }
    return result;
}

std::vector<std::uint8_t> IconFile(std::uint8_t side) {
    const std::uint32_t pixelBytes = 4u * side * side;
    const std::uint32_t maskRowBytes = ((side + 31u) / 32u) * 4u;
    const std::uint32_t imageBytes = 40u + pixelBytes + maskRowBytes * side;
    std::vector<std::uint8_t> file;
    PutLittleEndian(file, 0, 2);  // reserved
    PutLittleEndian(file, 1, 2);  // type: icon
    PutLittleEndian(file, 1, 2);  // one image
    file.push_back(side);
    file.push_back(side);
    file.push_back(0);            // no palette
    file.push_back(0);            // reserved
    PutLittleEndian(file, 1, 2);  // planes
    PutLittleEndian(file, 32, 2);
    PutLittleEndian(file, imageBytes, 4);
    PutLittleEndian(file, 22, 4);  // the image follows the directory
    PutLittleEndian(file, 40, 4);
    PutLittleEndian(file, side, 4);
    PutLittleEndian(file, 2u * side, 4);  // colour and mask stacked
    PutLittleEndian(file, 1, 2);
    PutLittleEndian(file, 32, 2);
    PutLittleEndian(file, 0, 4);
    PutLittleEndian(file, pixelBytes + maskRowBytes * side, 4);
    for (int i = 0; i < 4; ++i) {
        PutLittleEndian(file, 0, 4);
    }
    for (std::uint32_t i = 0; i < side * side; ++i) {
        PutLittleEndian(file, 0xFF3366CCu, 4);
    }
    file.insert(file.end(), maskRowBytes * side, 0);
    return file;
}

std::vector<std::uint8_t> MetafileFile(std::int16_t side) {
    std::vector<std::uint8_t> file;
    PutLittleEndian(file, 0x9AC6CDD7u, 4);  // placeable key
    PutLittleEndian(file, 0, 2);            // handle
    PutLittleEndian(file, 0, 2);            // bounds: left, top, right, bottom
    PutLittleEndian(file, 0, 2);
    PutLittleEndian(file, static_cast<std::uint16_t>(side), 2);
    PutLittleEndian(file, static_cast<std::uint16_t>(side), 2);
    PutLittleEndian(file, 96, 2);  // units per inch: one unit per pixel
    PutLittleEndian(file, 0, 4);   // reserved
    std::uint16_t checksum = 0;
    for (std::size_t i = 0; i < 20; i += 2) {
        checksum ^= static_cast<std::uint16_t>(file[i] | (file[i + 1] << 8));
    }
    PutLittleEndian(file, checksum, 2);
    // The metafile header (9 words) and the end-of-file record (3 words).
    PutLittleEndian(file, 1, 2);       // in memory
    PutLittleEndian(file, 9, 2);       // header words
    PutLittleEndian(file, 0x0300, 2);  // version
    PutLittleEndian(file, 12, 4);      // size in words
    PutLittleEndian(file, 0, 2);       // objects
    PutLittleEndian(file, 3, 4);       // largest record in words
    PutLittleEndian(file, 0, 2);
    PutLittleEndian(file, 3, 4);  // end of file record
    PutLittleEndian(file, 0, 2);
    return file;
}

std::vector<std::uint8_t> EnhancedMetafileFile(std::int32_t frameHundredthsOfMm) {
    constexpr std::uint32_t headerBytes = 88;
    constexpr std::uint32_t endRecordBytes = 20;
    std::vector<std::uint8_t> file;
    PutLittleEndian(file, 1, 4);  // header record
    PutLittleEndian(file, headerBytes, 4);
    for (int i = 0; i < 4; ++i) {
        PutLittleEndian(file, 0, 4);  // bounds in device pixels (unused here)
    }
    PutLittleEndian(file, 0, 4);  // frame: left, top, right, bottom
    PutLittleEndian(file, 0, 4);
    PutLittleEndian(file, static_cast<std::uint32_t>(frameHundredthsOfMm), 4);
    PutLittleEndian(file, static_cast<std::uint32_t>(frameHundredthsOfMm), 4);
    PutLittleEndian(file, 0x464D4520u, 4);  // " EMF"
    PutLittleEndian(file, 0x10000u, 4);
    PutLittleEndian(file, headerBytes + endRecordBytes, 4);
    PutLittleEndian(file, 2, 4);  // records
    PutLittleEndian(file, 1, 2);  // handles
    PutLittleEndian(file, 0, 2);
    PutLittleEndian(file, 0, 4);  // no description
    PutLittleEndian(file, 0, 4);
    PutLittleEndian(file, 0, 4);  // no palette
    PutLittleEndian(file, 1024, 4);
    PutLittleEndian(file, 768, 4);
    PutLittleEndian(file, 320, 4);
    PutLittleEndian(file, 240, 4);
    PutLittleEndian(file, 14, 4);  // end of file record
    PutLittleEndian(file, endRecordBytes, 4);
    PutLittleEndian(file, 0, 4);
    PutLittleEndian(file, 0, 4);
    PutLittleEndian(file, endRecordBytes, 4);
    return file;
}

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write test file " + path);
    }
}

void WriteBmp(const std::string& path, const bmp::Image& picture) {
    WriteFile(path, bmp::Encode(picture));
}

std::vector<std::uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read test file " + path);
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace testpictures
