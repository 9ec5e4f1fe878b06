#pragma once

#include <cstdint>

namespace engine {

// The key of the map generalised to any W x H picture (x the column, y the row from the top). One
// step shears the columns and then the rows, each wrapping around:
//     x1 = (x + A y) mod W,   then   y1 = (y + B x1) mod H.
// Each shear is a bijection, so the step is one too. On an N x N picture the step is the matrix
// ((1, A), (B, AB + 1)) modulo N, so key (1, 1) there is the cat map ((1, 1), (1, 2)).
struct ShearKey {
    std::uint64_t A = 1;
    std::uint64_t B = 1;

    bool operator==(const ShearKey&) const = default;
};

// Keys run from 1 to 2^63 - 1 in each part, the counts' range too.
inline constexpr std::uint64_t kLargestShearKey = 9223372036854775807ull;

// Throws std::invalid_argument naming the part out of range unless A and B are both from 1 to
// kLargestShearKey.
void CheckShearKey(ShearKey key);

struct ShearPlace {
    std::uint32_t X = 0;
    std::uint32_t Y = 0;

    bool operator==(const ShearPlace&) const = default;
};

// One step of the map from `from` (inside the picture) exactly as defined, with 128-bit products
// and a division per shear: slow, the meaning every faster way of stepping must keep.
ShearPlace ShearStep(std::uint32_t width, std::uint32_t height, ShearKey key, ShearPlace from);

// The step undone the same way: y = (y1 - B x1) mod H, then x = (x1 - A y) mod W.
ShearPlace ShearStepBack(std::uint32_t width, std::uint32_t height, ShearKey key, ShearPlace from);

}  // namespace engine
