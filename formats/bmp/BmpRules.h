#pragma once

#include <cstddef>
#include <cstdint>

// What this codec holds a Windows bitmap to be, in one place for the reader, the writer and the
// picture classes.
namespace bmp {

// The depths read and written. 2 bits is left out: only Windows CE wrote it, and neither desktop
// Windows nor the common image tools read it, so a copy saved at that depth would be of no use.
constexpr bool IsSupportedDepth(std::uint16_t bitsPerPixel) {
    switch (bitsPerPixel) {
        case 1:
        case 4:
        case 8:
        case 16:
        case 24:
        case 32:
            return true;
        default:
            return false;
    }
}

// Up to 8 bits a stored value is a palette index; above, it is the colour itself.
constexpr bool IsIndexed(std::uint16_t bitsPerPixel) {
    return bitsPerPixel <= 8;
}

// The palette entries a value of this depth can name; 0 above 8 bits.
constexpr std::size_t AddressableEntries(std::uint16_t bitsPerPixel) {
    return IsIndexed(bitsPerPixel) ? std::size_t{1} << bitsPerPixel : 0;
}

// An indexed picture needs 1 to 2^depth palette entries; shorter palettes are legal and common.
// Above 8 bits a palette is only a hint for displays, of any length.
constexpr bool PaletteFitsDepth(std::size_t entries, std::uint16_t bitsPerPixel) {
    return !IsIndexed(bitsPerPixel) ||
           (entries >= 1 && entries <= AddressableEntries(bitsPerPixel));
}

// The bytes of one uncompressed row: whole 32-bit words.
constexpr std::uint64_t RowBytes(std::uint32_t width, std::uint16_t bitsPerPixel) {
    return (std::uint64_t{width} * bitsPerPixel + 31) / 32 * 4;
}

}  // namespace bmp
