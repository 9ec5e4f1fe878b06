#pragma once

#include <cstdint>

namespace engine {

// The period of the map on an n x n picture: the smallest k >= 1 with ((1, 1), (1, 2))^k equal to
// the identity modulo n, so that k steps bring every pixel back to where it started. Computed from
// the factorisation of n, exact for every n >= 1 that the type holds, in microseconds. Throws
// std::invalid_argument for n = 0.
std::uint64_t ToralPeriod(std::uint32_t n);

}  // namespace engine
