#pragma once

#include <cstdint>

namespace engine {

// The high 64 bits of the 128-bit product a * b from four 32-bit products, for compilers without a
// 128-bit integer type.
inline std::uint64_t HighProductInHalves(std::uint64_t a, std::uint64_t b) {
    constexpr std::uint64_t kLow = 0xFFFFFFFF;
    const std::uint64_t lowLow = (a & kLow) * (b & kLow);
    const std::uint64_t lowHigh = (a & kLow) * (b >> 32);
    const std::uint64_t highLow = (a >> 32) * (b & kLow);
    const std::uint64_t highHigh = (a >> 32) * (b >> 32);
    const std::uint64_t middle = (lowLow >> 32) + (lowHigh & kLow) + (highLow & kLow);
    return highHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32);
}

// The high 64 bits of the 128-bit product a * b: one instruction on 64-bit processors.
inline std::uint64_t HighProduct(std::uint64_t a, std::uint64_t b) {
#if defined(__SIZEOF_INT128__)
    __extension__ typedef unsigned __int128 TWide;
    return static_cast<std::uint64_t>((static_cast<TWide>(a) * b) >> 64);
#else
    return HighProductInHalves(a, b);
#endif
}

}  // namespace engine
