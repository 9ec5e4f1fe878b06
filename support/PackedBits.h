#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>

// Pixels narrower than a byte as BMP and PNG files keep them: 1, 2 or 4 bits each, several to a
// byte, the leftmost pixel in the highest bits, each row starting on a byte of its own. The one
// place that packs and unpacks them, for the codecs and the permutation alike; the loops are
// templates on the depth, so that the divisions by the pixels a byte holds become shifts. Every
// function takes 8 bits as well, a pixel a byte, for callers that treat all palette depths alike.
namespace packed_bits {

// The bytes a row of `width` pixels of `bits` takes (its last byte maybe partly filled).
constexpr std::size_t RowBytes(std::uint64_t width, unsigned bits) {
    return static_cast<std::size_t>((width * bits + 7) / 8);
}

// The value of pixel `x` of `row`.
template <int Bits>
inline unsigned At(const std::uint8_t* row, std::uint32_t x) {
    static_assert(Bits == 1 || Bits == 2 || Bits == 4 || Bits == 8);
    constexpr std::uint32_t kPerByte = 8 / Bits;
    const unsigned shift = 8 - Bits * (x % kPerByte + 1);
    return static_cast<unsigned>(row[x / kPerByte] >> shift) & ((1u << Bits) - 1);
}

// Writes the bytes of a row of `width` pixels whose values `next()` gives from left to right,
// each below 2^Bits; the bits of the last byte past the last pixel are zero.
template <int Bits, class Next>
inline void PackRow(std::uint8_t* row, std::uint32_t width, Next&& next) {
    static_assert(Bits == 1 || Bits == 2 || Bits == 4 || Bits == 8);
    constexpr std::uint32_t kPerByte = 8 / Bits;
    for (std::uint32_t column = 0; column < width; column += kPerByte) {
        unsigned byte = 0;
        for (std::uint32_t k = 0; k < kPerByte && column + k < width; ++k) {
            byte |= static_cast<unsigned>(next()) << (8 - Bits * (k + 1));
        }
        row[column / kPerByte] = static_cast<std::uint8_t>(byte);
    }
}

// Calls visit with std::integral_constant<int, bits> for a depth of 1, 2, 4 or 8 bits; throws
// std::invalid_argument for any other.
template <class Visit>
inline decltype(auto) WithDepth(int bits, Visit&& visit) {
    switch (bits) {
        case 1:
            return visit(std::integral_constant<int, 1>{});
        case 2:
            return visit(std::integral_constant<int, 2>{});
        case 4:
            return visit(std::integral_constant<int, 4>{});
        case 8:
            return visit(std::integral_constant<int, 8>{});
        default:
            throw std::invalid_argument(std::to_string(bits) +
                                        " bits is no depth that packs whole pixels into a byte");
    }
}

// out[x] = the value of pixel x, for the `width` pixels of `row`. The pixels go from right to
// left, so one-byte values may land on the packed bytes themselves, `out` starting no earlier
// than `row`: every packed byte is read before a value lands on it.
template <class Value>
inline void UnpackRow(const std::uint8_t* row, std::uint32_t width, int bits, Value* out) {
    WithDepth(bits, [&](auto depth) {
        for (std::uint32_t x = width; x-- > 0;) {
            out[x] = static_cast<Value>(At<decltype(depth)::value>(row, x));
        }
    });
}

// The bytes of a row of the `width` values in `values`, each below 2^bits.
template <class Value>
inline void PackRow(const Value* values, std::uint32_t width, int bits, std::uint8_t* row) {
    WithDepth(bits, [&](auto depth) {
        PackRow<decltype(depth)::value>(row, width, [&values] { return *values++; });
    });
}

}  // namespace packed_bits
