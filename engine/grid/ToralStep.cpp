#include "engine/grid/ToralStep.h"

#include <cmath>
#include <cstdint>

#include "engine/extended/X87Arithmetic.h"

namespace engine {

namespace {

// Whole numbers from 0 to 2^51 - 1 keep both sums below 2^53, where the sums, the doubles and the
// remainders are all exact, so integers give the same bits; the step-by-step reference of the
// tests moves nothing else, and it takes most of their time on processors without the unit.
constexpr std::uint64_t kExactBelow = std::uint64_t{1} << 51;

// (a mod divisor) as the walk takes it: the sum in extended precision, the remainder in double.
Extended Reduced(const Extended& sum, std::int32_t divisor) {
    return x87::FromDouble(x87::Remainder(x87::ToDouble(sum), divisor));
}

}  // namespace

TExtendedPoint x87::Step(const Extended& x, const Extended& y, std::int32_t W, std::int32_t H) {
    std::uint64_t wholeX = 0;
    std::uint64_t wholeY = 0;
    if (W > 0 && H > 0 && x.ToWholeBelow(kExactBelow, wholeX) &&
        y.ToWholeBelow(kExactBelow, wholeY)) {
        return {Extended::FromWhole((wholeX + wholeY) % static_cast<std::uint64_t>(W)),
                Extended::FromWhole((2 * wholeY + wholeX) % static_cast<std::uint64_t>(H))};
    }
    return {Reduced(Add(x, y), W), Reduced(Add(Add(y, y), x), H)};
}

#if TORVELLE_LONG_DOUBLE_IS_X87

TToralPoint ToralStep(long double x, long double y, std::int32_t W, std::int32_t H) {
    const long double width = W;
    const long double height = H;
    // The remainder is taken in double precision; for whole numbers below 2^53 it is exact.
    const long double nextX = std::fmod(static_cast<double>(x + y), static_cast<double>(width));
    const long double nextY =
        std::fmod(static_cast<double>(2 * y + x), static_cast<double>(height));
    return {nextX, nextY};
}

TExtendedPoint StepExtended(const Extended& x, const Extended& y, std::int32_t W, std::int32_t H) {
    const TToralPoint next = ToralStep(x, y, W, H);
    return {next.X, next.Y};
}

#else

TToralPoint ToralStep(long double x, long double y, std::int32_t W, std::int32_t H) {
    const TExtendedPoint next = x87::Step(x, y, W, H);
    return {next.X, next.Y};
}

TExtendedPoint StepExtended(const Extended& x, const Extended& y, std::int32_t W, std::int32_t H) {
    return x87::Step(x, y, W, H);
}

#endif

}  // namespace engine
