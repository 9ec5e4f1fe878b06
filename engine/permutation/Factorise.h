#pragma once

#include <cstdint>
#include <vector>

namespace engine {

struct PrimePower {
    std::uint64_t Prime;
    unsigned Exponent;
};

// The prime factors of `value`, smallest first, by trial division: fast for the values the map's
// periods need (matrix orders below 2^34, cycle lengths below 2^28). Throws std::invalid_argument
// for 0 and for values of 2^34 or more, which trial division by the primes kept here cannot
// settle.
std::vector<PrimePower> Factorise(std::uint64_t value);

// base^exponent, for results known to fit.
std::uint64_t Power(std::uint64_t base, unsigned exponent);

}  // namespace engine
