#include "engine/permutation/Period.h"

#include <cstddef>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/permutation/MapMatrix.h"

namespace engine {

namespace {

struct PrimePower {
    std::uint64_t Prime;
    unsigned Exponent;
};

// Every number this file factorises stays below 2^34 (at most twice a 32-bit n), so primes up to
// 2^17 are enough for trial division; anything left over after them is itself prime.
constexpr std::uint32_t kSieveLimit = 1u << 17;

const std::vector<std::uint32_t>& SmallPrimes() {
    static const std::vector<std::uint32_t> primes = [] {
        std::vector<bool> composite(kSieveLimit + 1, false);
        std::vector<std::uint32_t> found;
        for (std::uint32_t i = 2; i <= kSieveLimit; ++i) {
            if (composite[i]) {
                continue;
            }
            found.push_back(i);
            for (std::uint64_t multiple = std::uint64_t{i} * i; multiple <= kSieveLimit;
                 multiple += i) {
                composite[multiple] = true;
            }
        }
        return found;
    }();
    return primes;
}

std::vector<PrimePower> Factorise(std::uint64_t value) {
    std::vector<PrimePower> factors;
    for (std::uint64_t prime : SmallPrimes()) {
        if (prime * prime > value) {
            break;
        }
        unsigned exponent = 0;
        while (value % prime == 0) {
            value /= prime;
            ++exponent;
        }
        if (exponent > 0) {
            factors.push_back({prime, exponent});
        }
    }
    if (value > 1) {
        factors.push_back({value, 1});
    }
    return factors;
}

std::uint64_t Power(std::uint64_t base, unsigned exponent) {
    std::uint64_t result = 1;
    while (exponent-- > 0) {
        result *= base;
    }
    return result;
}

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

// The order modulo `modulus` given a multiple of it: strip every prime factor that can go while
// the power stays the identity.
std::uint64_t OrderDividing(std::uint32_t modulus, std::uint64_t multiple) {
    if (!IsIdentity(modulus, multiple)) {
        throw std::logic_error("The map's period bound fails modulo " + std::to_string(modulus));
    }
    std::uint64_t order = multiple;
    for (const PrimePower& factor : Factorise(multiple)) {
        for (unsigned i = 0; i < factor.Exponent && IsIdentity(modulus, order / factor.Prime);
             ++i) {
            order /= factor.Prime;
        }
    }
    return order;
}

}  // namespace

std::uint64_t ToralPeriod(std::uint32_t n) {
    if (n == 0) {
        throw std::invalid_argument("The map's period needs a picture size of at least 1");
    }
    std::uint64_t period = 1;
    for (const PrimePower& factor : Factorise(n)) {
        const auto primePower = static_cast<std::uint32_t>(Power(factor.Prime, factor.Exponent));
        const std::uint64_t order =
            OrderDividing(primePower, KnownMultiple(factor.Prime, factor.Exponent));
        period = std::lcm(period, order);
    }
    return period;
}

}  // namespace engine
