#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace bmp::testing {

// Describes a small BMP file field by field, so a test can build exactly the fault it needs.
struct BmpFields {
    std::uint32_t HeaderSize = 40;  // 12 writes the OS/2 1.x layout with 3-byte palette entries
    std::int32_t Width = 4;
    std::int32_t Height = 2;
    std::uint16_t Planes = 1;
    std::uint16_t BitCount = 8;
    std::uint32_t Compression = 0;
    std::uint32_t ColoursUsed = 0;
    std::vector<std::uint32_t> Palette;  // 0x00RRGGBB
    // Written after a 40-byte header, or inside a longer one (red, green, blue, alpha).
    std::vector<std::uint32_t> Masks;
    std::vector<std::uint8_t> Pixels;          // as stored, rows and padding included
    std::optional<std::uint32_t> PixelOffset;  // where the pixels really start unless set
};

std::vector<std::uint8_t> BuildBmp(const BmpFields& fields);

// Offsets of the parts of a file that BuildBmp wrote.
std::size_t PaletteOffsetOf(const BmpFields& fields);
std::size_t PixelOffsetOf(const BmpFields& fields);

}  // namespace bmp::testing
