/*
 * Raises the map's 2 x 2 matrix to a power modulo n by square and multiply. ToralMatrixPower
 * supplies the reduced base, and MatrixPower checks the range that keeps the 64-bit products from
 * overflowing.
 */
#include "engine/permutation/MapMatrix.h"

#include <stdexcept>

namespace engine {

namespace {

// Entries stay below n < 2^32, so each product fits in 64 bits; reducing the products before
// adding keeps the sum below 2^33.
std::uint64_t MulAddMod(std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t d,
                        std::uint64_t n) {
    return ((a * b) % n + (c * d) % n) % n;
}

TMapMatrix Multiply(const TMapMatrix& l, const TMapMatrix& r, std::uint64_t n) {
    return {MulAddMod(l.A, r.A, l.B, r.C, n), MulAddMod(l.A, r.B, l.B, r.D, n),
            MulAddMod(l.C, r.A, l.D, r.C, n), MulAddMod(l.C, r.B, l.D, r.D, n)};
}

}  // namespace

TMapMatrix MatrixPower(std::uint32_t n, const TMapMatrix& base, std::uint64_t count) {
    if (n == 0) {
        throw std::invalid_argument("the modulus of the map's matrix must be at least 1");
    }
    if (base.A >= n || base.B >= n || base.C >= n || base.D >= n) {
        throw std::invalid_argument("a matrix raised modulo n needs its entries below n");
    }
    // For n = 1 the identity is all zeros, which is the form IsIdentityModulo compares with.
    TMapMatrix result{1 % n, 0, 0, 1 % n};
    TMapMatrix square = base;
    while (count != 0) {
        // For count = 5, binary 101, the result takes in base^1 and base^4 and passes over base^2.
        if (count & 1u) {
            result = Multiply(result, square, n);
        }
        count >>= 1;
        if (count != 0) {
            square = Multiply(square, square, n);
        }
    }
    return result;
}

TMapMatrix ToralMatrixPower(std::uint32_t n, std::uint64_t count) {
    if (n == 0) {
        throw std::invalid_argument("the modulus of the map's matrix must be at least 1");
    }
    // Reducing matters for n = 1 and n = 2, where a plain 2 would fail MatrixPower's range check.
    return MatrixPower(n, {1 % n, 1 % n, 1 % n, 2 % n}, count);
}

}  // namespace engine
