#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

namespace engine {

// How one stored pixel goes from a place in a source row to a place in a destination row, for
// each depth a file stores: whole bytes (1, 2, 3, 4, 6 or 8 a pixel) are copied; below a byte a
// pixel, the leftmost pixel of a byte in its high bits, the pixel's bits are replaced and the
// byte's other pixels kept. Address gives the byte a pixel is in, to fetch ahead of time.
template <int Bytes>
struct WholeBytePixels {
    // Pixels of their own bytes: threads may write neighbouring ones at once.
    static constexpr bool kOwnBytes = true;

    static void Copy(const std::uint8_t* fromRow, std::uint32_t fromX, std::uint8_t* toRow,
                     std::uint32_t toX) {
        std::memcpy(toRow + std::size_t{toX} * Bytes, fromRow + std::size_t{fromX} * Bytes, Bytes);
    }
    static const std::uint8_t* Address(const std::uint8_t* row, std::uint32_t x) {
        return row + std::size_t{x} * Bytes;
    }
};

template <int Bits>
struct PackedBitPixels {
    static constexpr bool kOwnBytes = false;
    static constexpr std::uint32_t kPerByte = 8 / Bits;
    static constexpr unsigned kMask = (1u << Bits) - 1;

    static unsigned Shift(std::uint32_t x) { return 8 - Bits * (x % kPerByte + 1); }

    static void Copy(const std::uint8_t* fromRow, std::uint32_t fromX, std::uint8_t* toRow,
                     std::uint32_t toX) {
        const unsigned value = fromRow[fromX / kPerByte] >> Shift(fromX) & kMask;
        std::uint8_t& byte = toRow[toX / kPerByte];
        const unsigned shift = Shift(toX);
        byte = static_cast<std::uint8_t>((byte & ~(kMask << shift)) | value << shift);
    }
    static const std::uint8_t* Address(const std::uint8_t* row, std::uint32_t x) {
        return row + x / kPerByte;
    }
};

// Calls act(Pixels{}) with the pixel type of `bitsPerPixel` (1, 2, 4, 8, 16, 24, 32, 48 or 64);
// throws std::invalid_argument for any other depth.
template <typename Act>
void WithPixelsOf(int bitsPerPixel, Act&& act) {
    switch (bitsPerPixel) {
        case 1:
            return act(PackedBitPixels<1>{});
        case 2:
            return act(PackedBitPixels<2>{});
        case 4:
            return act(PackedBitPixels<4>{});
        case 8:
            return act(WholeBytePixels<1>{});
        case 16:
            return act(WholeBytePixels<2>{});
        case 24:
            return act(WholeBytePixels<3>{});
        case 32:
            return act(WholeBytePixels<4>{});
        case 48:
            return act(WholeBytePixels<6>{});
        case 64:
            return act(WholeBytePixels<8>{});
        default:
            throw std::invalid_argument("no stored row has " + std::to_string(bitsPerPixel) +
                                        " bits per pixel");
    }
}

}  // namespace engine
