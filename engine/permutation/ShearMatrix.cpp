#include "engine/permutation/ShearMatrix.h"

#include <stdexcept>

namespace engine {

TMapMatrix ShearMatrix(std::uint32_t n, ShearKey key) {
    if (n == 0) {
        throw std::invalid_argument("the map needs a picture of at least one pixel");
    }
    CheckShearKey(key);
    // Reduced first, both parts stay below 2^32 - 1, so their product plus one fits in 64 bits.
    const std::uint64_t a = key.A % n;
    const std::uint64_t b = key.B % n;
    return {1 % n, a, b, (a * b + 1) % n};
}

TMapMatrix ShearMatrixPower(std::uint32_t n, ShearKey key, std::uint64_t count) {
    return MatrixPower(n, ShearMatrix(n, key), count);
}

TMapMatrix InverseModulo(const TMapMatrix& m, std::uint32_t n) {
    const auto negate = [n](std::uint64_t v) { return v == 0 ? 0 : n - v; };
    return {m.D, negate(m.B), negate(m.C), m.A};
}

}  // namespace engine
