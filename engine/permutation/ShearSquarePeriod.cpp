#include <numeric>
#include <stdexcept>
#include <string>

#include "engine/permutation/ElementOrder.h"
#include "engine/permutation/Factorise.h"
#include "engine/permutation/ShearMatrix.h"
#include "engine/permutation/ShearPeriod.h"

namespace engine {

namespace {

// The order of `step` modulo p^e. Its order modulo p divides p - 1 (two eigenvalues in the field
// of p elements), p + 1 (two in the field of p^2) or 2p (one double eigenvalue, 1 or -1; for
// p = 2 that is 4), and each further power of p multiplies the order by p at most. So one of the
// three bounds times p^(e-1) is a multiple of the order: the first that brings the matrix back.
std::uint64_t OrderModuloPrimePower(const TMapMatrix& step, const PrimePower& factor) {
    const auto modulus = static_cast<std::uint32_t>(Power(factor.Prime, factor.Exponent));
    const TMapMatrix reduced{step.A % modulus, step.B % modulus, step.C % modulus,
                             step.D % modulus};
    const auto bringsBack = [&reduced, modulus](std::uint64_t count) {
        return IsIdentityModulo(MatrixPower(modulus, reduced, count), modulus);
    };
    const std::uint64_t lifted = Power(factor.Prime, factor.Exponent - 1);
    for (const std::uint64_t bound : {factor.Prime - 1, factor.Prime + 1, 2 * factor.Prime}) {
        if (bringsBack(bound * lifted)) {
            return OrderFromMultiple(bound * lifted, bringsBack,
                                     "modulo " + std::to_string(modulus));
        }
    }
    throw std::logic_error("The map's period bound fails modulo " + std::to_string(modulus));
}

}  // namespace

std::uint64_t ShearSquarePeriod(std::uint32_t n, ShearKey key) {
    const TMapMatrix step = ShearMatrix(n, key);
    std::uint64_t period = 1;
    for (const PrimePower& factor : Factorise(n)) {
        period = std::lcm(period, OrderModuloPrimePower(step, factor));
    }
    return period;
}

}  // namespace engine
