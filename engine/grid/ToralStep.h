#pragma once

#include <cstdint>

#include "engine/extended/Extended.h"

namespace engine {

struct TToralPoint {
    long double X;
    long double Y;
};

// One step of the map (x, y) -> ((x + y) mod W, (x + 2y) mod H), both results from the same (x, y).
TToralPoint ToralStep(long double x, long double y, std::int32_t W, std::int32_t H);

struct TExtendedPoint {
    Extended X;
    Extended Y;
};

// ToralStep on packed values, bit for bit what an x86-64 processor gives, on any processor.
TExtendedPoint StepExtended(const Extended& x, const Extended& y, std::int32_t W, std::int32_t H);

namespace x87 {
// StepExtended with the x87 unit's arithmetic done in integers: what processors without the unit
// run, and what tests on x86-64 compare with the unit.
TExtendedPoint Step(const Extended& x, const Extended& y, std::int32_t W, std::int32_t H);
}  // namespace x87

}  // namespace engine
