#pragma once

#include <bit>
#include <cstdint>

namespace bmp::detail {

// One channel of a masked (16- or 32-bit) pixel: where its bits sit and how they widen to 8 bits.
// Widening rounds to the nearest 8-bit level, so the largest value of any width becomes 255;
// narrowing is its inverse for channels of up to 8 bits.
struct ChannelShape {
    std::uint32_t Mask = 0;
    int Shift = 0;
    int Bits = 0;

    static ChannelShape Of(std::uint32_t mask) {
        ChannelShape shape;
        shape.Mask = mask;
        if (mask != 0) {
            shape.Shift = std::countr_zero(mask);
            shape.Bits = std::popcount(mask);
        }
        return shape;
    }

    std::uint32_t Largest() const {
        return Bits == 0 ? 0 : static_cast<std::uint32_t>((std::uint64_t{1} << Bits) - 1);
    }

    // The channel of `pixel` on the 0..255 scale.
    std::uint32_t Widen(std::uint32_t pixel) const {
        if (Bits == 0) {
            return 0;
        }
        const std::uint64_t level = (pixel & Mask) >> Shift;
        if (Bits == 8) {
            return static_cast<std::uint32_t>(level);
        }
        const std::uint64_t largest = Largest();
        return static_cast<std::uint32_t>((level * 255 + largest / 2) / largest);
    }

    // The channel bits, in place, nearest to the 0..255 level `level`.
    std::uint32_t Narrow(std::uint32_t level) const {
        if (Bits == 0) {
            return 0;
        }
        const std::uint64_t largest = Largest();
        const std::uint64_t stored = (std::uint64_t{level} * largest + 127) / 255;
        return static_cast<std::uint32_t>(stored << Shift) & Mask;
    }
};

}  // namespace bmp::detail
