#pragma once

// Conversions between the packed x87 value and IEEE binary128, the long double of 64-bit ARM.
// Both formats have 15 exponent bits with the same bias, so every x87 value has an exact quad
// value, and a quad value needs only its fraction rounded from 112 bits to 63.

#include <cstdint>

#include "engine/extended/Extended.h"

namespace engine {

// A binary128 value as its two 64-bit halves, in the machine's order (little-endian).
struct TQuadBits {
    std::uint64_t Low;
    std::uint64_t High;
};

// Exact; an encoding the x87 unit refuses as an operand gives the NaN the unit answers with.
TQuadBits QuadFromExtended(const Extended& value);

// Rounded to nearest, ties to even, to an infinity past the largest x87 value and through its
// denormals; a NaN keeps its sign and the top of its payload and comes back quiet.
Extended ExtendedFromQuad(TQuadBits quad);

}  // namespace engine
