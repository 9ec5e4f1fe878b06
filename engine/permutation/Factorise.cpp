/*
 * Splits a number into prime powers by trial division over a table of sieved primes, which is
 * built on the first call and shared by later ones. Power multiplies such a factor back out.
 */
#include "engine/permutation/Factorise.h"

#include <stdexcept>
#include <string>

namespace engine {

namespace {

// Primes up to 2^17 settle every value below 2^34: anything left after dividing them out is
// itself prime.
constexpr std::uint32_t kSieveLimit = 1u << 17;
constexpr std::uint64_t kLargestFactorised = (std::uint64_t{1} << 34) - 1;

const std::vector<std::uint32_t>& SmallPrimes() {
    static const std::vector<std::uint32_t> primes = [] {
        std::vector<bool> composite(kSieveLimit + 1, false);
        std::vector<std::uint32_t> found;
        for (std::uint32_t i = 2; i <= kSieveLimit; ++i) {
            if (composite[i]) {
                continue;
            }
            found.push_back(i);
            // Smaller multiples were already crossed out by smaller primes. The square needs 64
            // bits, since i can be close to 2^17.
            for (std::uint64_t multiple = std::uint64_t{i} * i; multiple <= kSieveLimit;
                 multiple += i) {
                composite[multiple] = true;
            }
        }
        return found;
    }();
    return primes;
}

}  // namespace

std::vector<PrimePower> Factorise(std::uint64_t value) {
    if (value == 0 || value > kLargestFactorised) {
        throw std::invalid_argument("cannot factorise " + std::to_string(value) +
                                    ": only 1 to 2^34 - 1 are");
    }
    std::vector<PrimePower> factors;
    for (std::uint64_t prime : SmallPrimes()) {
        // No prime below this one divides what is left, so once the square exceeds it the rest is
        // 1 or a prime. 60 becomes 15, then 5, and stops at 25 > 5.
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
    // The leftover prime is larger than those already listed, which keeps the order ascending. For
    // 1 the list stays empty.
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

}  // namespace engine
