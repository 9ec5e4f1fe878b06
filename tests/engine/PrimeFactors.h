#pragma once

#include <cstdint>
#include <vector>

// The distinct primes of `value`, smallest first, by plain trial division: the tests' own way,
// apart from the engine's factorisation they check.
inline std::vector<std::uint64_t> PrimeFactors(std::uint64_t value) {
    std::vector<std::uint64_t> primes;
    for (std::uint64_t p = 2; p * p <= value; ++p) {
        if (value % p == 0) {
            primes.push_back(p);
            while (value % p == 0) {
                value /= p;
            }
        }
    }
    if (value > 1) {
        primes.push_back(value);
    }
    return primes;
}
