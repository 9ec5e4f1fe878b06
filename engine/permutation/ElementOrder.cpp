/*
 * Finds an element's order by dividing primes out of a known multiple for as long as the power
 * remains the identity.
 */
#include "engine/permutation/ElementOrder.h"

#include <stdexcept>
#include "engine/permutation/Factorise.h"

namespace engine {

std::uint64_t OrderFromMultiple(std::uint64_t multiple,
                                const std::function<bool(std::uint64_t)>& bringsBack,
                                const std::string& what) {
    if (!bringsBack(multiple)) {
        throw std::logic_error("The map's period bound fails " + what);
    }
    std::uint64_t order = multiple;
    for (const PrimePower& factor : Factorise(multiple)) {
        // With multiple 12 and order 2, 6 holds, 3 fails, then 6 / 3 = 2 holds.
        for (unsigned i = 0; i < factor.Exponent && bringsBack(order / factor.Prime); ++i) {
            order /= factor.Prime;
        }
    }
    return order;
}

}  // namespace engine
