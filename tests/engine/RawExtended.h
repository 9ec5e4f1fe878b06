#pragma once

// Packed values written bit by bit, for the tests of the x87 arithmetic and the conversions: the
// encodings a record can hold, odd ones included, and a readable form for failure messages.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/extended/Extended.h"

namespace engine {

namespace raw_extended {

inline constexpr std::uint64_t kTop = std::uint64_t{1} << 63;
inline constexpr std::uint64_t kQuiet = std::uint64_t{1} << 62;
inline constexpr std::uint16_t kBias = 16383;
inline constexpr std::uint16_t kNegative = 0x8000;

inline Extended Raw(std::uint64_t mantissa, std::uint16_t signAndExponent) {
    return Extended::FromBits({mantissa, signAndExponent});
}

inline std::string Hex(const Extended& value) {
    const Extended::TBits bits = value.Bits();
    char text[32];
    std::snprintf(text, sizeof text, "%04X:%016llX", static_cast<unsigned>(bits.SignAndExponent),
                  static_cast<unsigned long long>(bits.Mantissa));
    return text;
}

inline bool SameBits(const Extended& a, const Extended& b) {
    return std::memcmp(a.Bytes, b.Bytes, sizeof a.Bytes) == 0;
}

// One of each kind of encoding, both signs: zeros, denormals, pseudo-denormals, the smallest and
// largest numbers, whole numbers and fractions around the 32-bit and double limits, mantissas
// whose low bits sit exactly on or beside the double's rounding point, infinities, quiet and
// signalling NaNs, and what the unit refuses (unnormals, pseudo-infinities, pseudo-NaNs).
inline std::vector<Extended> Encodings() {
    const std::vector<Extended::TBits> positive{
        {0, 0},
        {1, 0},
        {5, 0},
        {kQuiet, 0},
        {kTop - 1, 0},
        {kTop, 0},
        {kTop | 1, 0},
        {~std::uint64_t{0}, 0},
        {kTop, 1},
        {~std::uint64_t{0}, 1},
        {kTop, kBias - 1},
        {kTop, kBias},
        {kTop | kQuiet, kBias},
        {kTop | (kQuiet >> 1), kBias + 1},
        {kTop | 1, kBias + 2},
        {kTop | kQuiet, kBias + 30},
        {~std::uint64_t{0} << 33, kBias + 30},
        {kTop, kBias + 31},
        {kTop | (std::uint64_t{1} << 32), kBias + 31},
        {kTop | (std::uint64_t{1} << 31), kBias + 31},
        {kTop | 0x400, kBias + 52},
        {kTop | 0xC00, kBias + 52},
        {kTop | 0x401, kBias + 60},
        {kTop | 0x3FF, kBias + 60},
        {kTop | 0x7FF, kBias},
        {kTop, kBias + 63},
        {~std::uint64_t{0}, kBias + 63},
        {kTop | 0x400, kBias - 1022},
        {kTop | 0x7FF, kBias - 1023},
        {kTop, kBias - 1074},
        {kTop | 1, kBias - 1075},
        {kTop, kBias - 1075},
        {kTop, kBias - 1076},
        {~std::uint64_t{0}, kBias + 1023},
        {kTop | 0x3FF, kBias + 1023},
        {kTop, kBias + 1024},
        {~std::uint64_t{0}, 0x7FFE},
        {kTop, 0x7FFF},
        {kTop | kQuiet, 0x7FFF},
        {kTop | kQuiet | 5, 0x7FFF},
        {kTop | kQuiet | 0x800, 0x7FFF},
        {kTop | 1, 0x7FFF},
        {kTop | 0x800, 0x7FFF},
        {kQuiet, kBias + 2},
        {0, kBias},
        {0, 0x7FFF},
        {kQuiet, 0x7FFF},
    };
    std::vector<Extended> values;
    for (const Extended::TBits bits : positive) {
        values.push_back(Extended::FromBits(bits));
        values.push_back(Extended::FromBits(
            {bits.Mantissa, static_cast<std::uint16_t>(bits.SignAndExponent | kNegative)}));
    }
    return values;
}

}  // namespace raw_extended

}  // namespace engine
