#pragma once

#include <cstdint>

namespace engine {

// The map's matrix ((1, 1), (1, 2)) raised to a power, entries reduced modulo n:
// (x, y) -> ((A*x + B*y) mod n, (C*x + D*y) mod n).
struct TMapMatrix {
    std::uint64_t A;
    std::uint64_t B;
    std::uint64_t C;
    std::uint64_t D;
};

// `base`^count modulo n by repeated squaring, for any count; every entry of `base` must be below n
// (n from 1 to 2^32 - 1). Refuses n = 0 and larger entries with std::invalid_argument.
TMapMatrix MatrixPower(std::uint32_t n, const TMapMatrix& base, std::uint64_t count);

// ((1, 1), (1, 2))^count modulo n by repeated squaring, exact for any n >= 1 up to 2^32 - 1 and
// any count. Refuses n = 0 with std::invalid_argument.
TMapMatrix ToralMatrixPower(std::uint32_t n, std::uint64_t count);

// True when `m` moves nothing on an n x n picture: the identity modulo n (for n = 1 every entry
// is 0).
constexpr bool IsIdentityModulo(const TMapMatrix& m, std::uint32_t n) {
    const std::uint64_t one = 1 % n;
    return m.A == one && m.B == 0 && m.C == 0 && m.D == one;
}

}  // namespace engine
