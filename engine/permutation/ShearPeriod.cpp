#include "engine/permutation/ShearPeriod.h"

#include <algorithm>
#include <map>
#include <set>

#include "engine/permutation/Factorise.h"
#include "engine/permutation/ShearCycles.h"

namespace engine {

namespace {

// The least common multiple of `lengths`, each below 2^34: the highest power of every prime that
// divides one of them, multiplied out.
BigCount LeastCommonMultiple(const std::set<std::uint64_t>& lengths) {
    std::map<std::uint64_t, unsigned> highest;
    for (const std::uint64_t length : lengths) {
        for (const PrimePower& factor : Factorise(length)) {
            unsigned& exponent = highest[factor.Prime];
            exponent = std::max(exponent, factor.Exponent);
        }
    }
    BigCount result(1);
    for (const auto& [prime, exponent] : highest) {
        for (unsigned i = 0; i < exponent; ++i) {
            result.MultiplyBy(static_cast<std::uint32_t>(prime));
        }
    }
    return result;
}

}  // namespace

BigCount ShearPeriod(std::uint32_t width, std::uint32_t height, ShearKey key) {
    if (width == height && width != 0) {
        return BigCount(ShearSquarePeriod(width, key));
    }
    // A single row or column shifts by multiples of 0: every pixel stays, each its own cycle,
    // which would take a walk over up to 2^28 cycles to find.
    if ((width == 1 && height != 0) || (height == 1 && width != 0)) {
        CheckShearKey(key);
        return BigCount(1);
    }
    // Neighbouring cycles often share a length, and a picture may have one cycle a pixel: the
    // last length seen spares most lookups in the set.
    std::set<std::uint64_t> lengths;
    std::uint64_t last = 0;
    const ShearStepper stepper(width, height, key);
    for (ShearCycleWalk cycles(stepper); cycles.Next();) {
        if (cycles.Length() != last) {
            last = cycles.Length();
            lengths.insert(last);
        }
    }
    return LeastCommonMultiple(lengths);
}

}  // namespace engine
