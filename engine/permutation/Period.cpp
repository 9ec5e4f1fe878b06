#include "engine/permutation/Period.h"

#include <numeric>
#include <stdexcept>
#include <string>

#include "engine/permutation/ElementOrder.h"
#include "engine/permutation/Factorise.h"
#include "engine/permutation/MapMatrix.h"

namespace engine {

namespace {

bool IsIdentity(std::uint32_t modulus, std::uint64_t count) {
    return IsIdentityModulo(ToralMatrixPower(modulus, count), modulus);
}

// A number of steps that certainly brings every pixel back modulo prime^exponent. The matrix is
// the square of Fibonacci's ((0, 1), (1, 1)), whose order modulo a prime p divides p - 1 when
// p = +-1 (mod 5) and 2(p + 1) when p = +-2 (mod 5), and is 20 for p = 5; squaring halves those
// bounds. Each further power of p multiplies the order by p at most.
std::uint64_t KnownMultiple(std::uint64_t prime, unsigned exponent) {
    std::uint64_t modPrime = 0;
    if (prime == 5) {
        modPrime = 10;
    } else if (prime % 5 == 1 || prime % 5 == 4) {
        modPrime = prime - 1;
    } else {
        modPrime = prime + 1;
    }
    return modPrime * Power(prime, exponent - 1);
}

}  // namespace

std::uint64_t ToralPeriod(std::uint32_t n) {
    if (n == 0) {
        throw std::invalid_argument("The map's period needs a picture size of at least 1");
    }
    std::uint64_t period = 1;
    for (const PrimePower& factor : Factorise(n)) {
        const auto primePower = static_cast<std::uint32_t>(Power(factor.Prime, factor.Exponent));
        const std::uint64_t order = OrderFromMultiple(
            KnownMultiple(factor.Prime, factor.Exponent),
            [primePower](std::uint64_t count) { return IsIdentity(primePower, count); },
            "modulo " + std::to_string(primePower));
        period = std::lcm(period, order);
    }
    return period;
}

}  // namespace engine
