#pragma once

// The packed record taken apart into what the x87 arithmetic in X87Arithmetic.cpp and
// X87Conversions.cpp works on.

#include <bit>
#include <cstdint>

#include "engine/extended/Extended.h"

namespace engine {

namespace x87::parts {

inline constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
inline constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 62;
inline constexpr std::uint16_t kSignBit = 0x8000;
inline constexpr std::uint16_t kTopExponent = 0x7FFF;
inline constexpr int kBias = 16383;
// A denormal or a zero exponent field weighs its mantissa by 2^kDenormalExponent.
inline constexpr int kDenormalExponent = 1 - kBias - 63;

// Refused: an encoding the unit treats as an invalid operand (its integer bit disagrees with its
// exponent: unnormals, pseudo-infinities, pseudo-NaNs). Pseudo-denormals are accepted as numbers.
enum class TKind { Zero, Number, Infinity, NaN, Refused };

// A Number is Mantissa * 2^Exponent with the top bit of Mantissa set; a NaN keeps its raw mantissa.
struct TParts {
    TKind Kind;
    bool Negative;
    std::uint64_t Mantissa;
    int Exponent;
};

inline TParts Unpack(const Extended& value) {
    const Extended::TBits bits = value.Bits();
    const bool negative = (bits.SignAndExponent & kSignBit) != 0;
    const int field = bits.SignAndExponent & kTopExponent;
    const std::uint64_t mantissa = bits.Mantissa;
    const bool integerBit = (mantissa & kIntegerBit) != 0;
    if (field == 0) {
        if (mantissa == 0) {
            return {TKind::Zero, negative, 0, 0};
        }
        const int shift = std::countl_zero(mantissa);
        return {TKind::Number, negative, mantissa << shift, kDenormalExponent - shift};
    }
    if (!integerBit) {
        return {TKind::Refused, negative, mantissa, 0};
    }
    if (field == kTopExponent) {
        const TKind kind = (mantissa << 1) == 0 ? TKind::Infinity : TKind::NaN;
        return {kind, negative, mantissa, 0};
    }
    return {TKind::Number, negative, mantissa, field - kBias - 63};
}

inline Extended Pack(bool negative, int field, std::uint64_t mantissa) {
    const auto signAndExponent = static_cast<std::uint16_t>((negative ? kSignBit : 0) | field);
    return Extended::FromBits({mantissa, signAndExponent});
}

// Packs a finite result whose 64-bit `mantissa` still has bits to drop: rounds to nearest, ties to
// even, from whether the dropped bits weigh more than half a unit or exactly half. A carry out of
// the mantissa raises the exponent, a denormal that rounds up to the integer bit becomes the
// smallest normal, and an exponent past the largest becomes infinity.
inline Extended RoundToNearestAndPack(bool negative, int field, std::uint64_t mantissa,
                                      bool droppedAboveHalf, bool droppedExactlyHalf) {
    if (droppedAboveHalf || (droppedExactlyHalf && (mantissa & 1) != 0)) {
        ++mantissa;
        if (mantissa == 0) {
            mantissa = kIntegerBit;
            ++field;
        }
    }
    if (field == 0 && (mantissa & kIntegerBit) != 0) {
        field = 1;
    }
    if (field >= kTopExponent) {
        return Pack(negative, kTopExponent, kIntegerBit);
    }
    return Pack(negative, field, mantissa);
}

// The "real indefinite" the unit answers an invalid operation with.
inline Extended DefaultNaN() {
    return Pack(true, kTopExponent, kIntegerBit | kQuietBit);
}

}  // namespace x87::parts

}  // namespace engine
