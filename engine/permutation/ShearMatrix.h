#pragma once

#include <cstdint>

#include "engine/permutation/MapMatrix.h"
#include "engine/permutation/ShearKey.h"

namespace engine {

// The map's step with `key` on an n x n picture as a matrix: x1 = x + A y and
// y1 = y + B x1 = B x + (AB + 1) y, so ((1, A), (B, AB + 1)), entries reduced modulo n. Its
// determinant is 1. Exact for every key and every n from 1 to 2^32 - 1; throws
// std::invalid_argument for n = 0 or a key out of range.
TMapMatrix ShearMatrix(std::uint32_t n, ShearKey key);

// That matrix raised to `count`, modulo n: `count` steps at once.
TMapMatrix ShearMatrixPower(std::uint32_t n, ShearKey key, std::uint64_t count);

// The inverse of a matrix of determinant 1 modulo n, ((D, -B), (-C, A)): the steps undone.
TMapMatrix InverseModulo(const TMapMatrix& m, std::uint32_t n);

}  // namespace engine
