#pragma once

#include <cstdint>

#include "engine/permutation/BigCount.h"
#include "engine/permutation/ShearKey.h"

namespace engine {

// The period of the map with `key` on an n x n picture: the order of ((1, A), (B, AB + 1))
// modulo n, found from the factorisation of n. Exact for every n from 1 to 2^32 - 1 in
// microseconds; with key (1, 1) it is ToralPeriod(n). Throws std::invalid_argument for n = 0 or a
// key out of range.
std::uint64_t ShearSquarePeriod(std::uint32_t n, ShearKey key);

// The period of the map with `key` on a width x height picture: the least number of steps that
// brings every pixel back, printed in full however long. Squares go by ShearSquarePeriod, at any
// size; other pictures by one walk over their cycles (the least common multiple of the cycle
// lengths), which takes a bit a pixel and about as long as a move. Throws std::invalid_argument
// for an empty picture, a key out of range, or a rectangle of more than kLargestShearPicture
// pixels.
BigCount ShearPeriod(std::uint32_t width, std::uint32_t height, ShearKey key);

}  // namespace engine
