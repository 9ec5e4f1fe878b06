#include "formats/png/PngRows.h"

#include "formats/png/PngErrors.h"

namespace png::detail {

std::size_t PackedRowBytes(std::uint32_t width, std::uint8_t bitDepth) {
    return (std::size_t{width} * bitDepth + 7) / 8;
}

std::vector<std::uint8_t> UnpackRows(std::span<const std::uint8_t> packed, std::uint32_t width,
                                     std::uint32_t height, std::uint8_t bitDepth) {
    const std::size_t rowBytes = PackedRowBytes(width, bitDepth);
    if (packed.size() < rowBytes * height) {
        throw Error("The PNG picture's rows are shorter than its size says.");
    }
    const unsigned perByte = 8u / bitDepth;
    const auto mask = static_cast<std::uint8_t>((1u << bitDepth) - 1);
    std::vector<std::uint8_t> pixels(std::size_t{width} * height);
    std::uint8_t* out = pixels.data();
    for (std::uint32_t y = 0; y < height; ++y) {
        const std::uint8_t* row = packed.data() + y * rowBytes;
        for (std::uint32_t x = 0; x < width; ++x) {
            const unsigned shift = 8 - bitDepth * (x % perByte + 1);
            *out++ = static_cast<std::uint8_t>((row[x / perByte] >> shift) & mask);
        }
    }
    return pixels;
}

std::vector<std::uint8_t> PackRows(std::span<const std::uint8_t> pixels, std::uint32_t width,
                                   std::uint32_t height, std::uint8_t bitDepth) {
    const std::size_t rowBytes = PackedRowBytes(width, bitDepth);
    const unsigned perByte = 8u / bitDepth;
    std::vector<std::uint8_t> packed(rowBytes * height);
    const std::uint8_t* in = pixels.data();
    for (std::uint32_t y = 0; y < height; ++y) {
        std::uint8_t* row = packed.data() + y * rowBytes;
        for (std::uint32_t x = 0; x < width; ++x) {
            const unsigned shift = 8 - bitDepth * (x % perByte + 1);
            row[x / perByte] = static_cast<std::uint8_t>(row[x / perByte] | (*in++ << shift));
        }
    }
    return packed;
}

}  // namespace png::detail
