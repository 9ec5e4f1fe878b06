#include "engine/extended/X87Arithmetic.h"

#include <bit>
#include <cstdint>
#include <utility>

#include "engine/extended/X87Parts.h"

namespace engine {

namespace {

using namespace x87::parts;

// A 128-bit magnitude: the exact sum of two mantissas needs at most 64 bits below the result's.
struct TWide {
    std::uint64_t High;
    std::uint64_t Low;
};

// Shifts right by `amount`, folding every bit shifted out into the lowest bit: rounding then still
// sees that the value lies above the truncated one, and 64 bits below the mantissa keep that bit
// clear of the rounding position.
TWide ShiftRightSticky(TWide value, int amount) {
    if (amount <= 0) {
        return value;
    }
    if (amount < 64) {
        const bool lost = (value.Low << (64 - amount)) != 0;
        return {value.High >> amount, (value.Low >> amount) | (value.High << (64 - amount)) | lost};
    }
    if (amount < 128) {
        const int inHigh = amount - 64;
        const bool lost = value.Low != 0 || (inHigh != 0 && (value.High << (64 - inHigh)) != 0);
        return {0, (value.High >> inHigh) | lost};
    }
    return {0, (value.High | value.Low) != 0};
}

TWide ShiftLeft(TWide value, int amount) {
    if (amount == 0) {
        return value;
    }
    if (amount < 64) {
        return {(value.High << amount) | (value.Low >> (64 - amount)), value.Low << amount};
    }
    return {value.Low << (amount - 64), 0};
}

// Rounds the non-zero value * 2^exponent to the format: 64 bits, ties to even, the exponent range
// with its denormals, and an infinity past the largest value.
Extended RoundAndPack(bool negative, TWide value, int exponent) {
    const int shift =
        value.High != 0 ? std::countl_zero(value.High) : 64 + std::countl_zero(value.Low);
    value = ShiftLeft(value, shift);
    int field = exponent - shift + 64 + 63 + kBias;
    if (field < 1) {
        value = ShiftRightSticky(value, 1 - field);
        field = 0;
    }
    // The low word holds what falls below the mantissa; its top bit weighs half a unit.
    return RoundToNearestAndPack(negative, field, value.High, value.Low > kIntegerBit,
                                 value.Low == kIntegerBit);
}

Extended RoundAndPack(const TParts& number) {
    return RoundAndPack(number.Negative, {number.Mantissa, 0}, number.Exponent - 64);
}

// The exact sum of two non-zero numbers, rounded once.
Extended AddNumbers(TParts a, TParts b) {
    if (b.Exponent > a.Exponent || (b.Exponent == a.Exponent && b.Mantissa > a.Mantissa)) {
        std::swap(a, b);
    }
    const TWide small = ShiftRightSticky({b.Mantissa, 0}, a.Exponent - b.Exponent);
    const int exponent = a.Exponent - 64;
    if (a.Negative == b.Negative) {
        const std::uint64_t high = a.Mantissa + small.High;
        if (high < a.Mantissa) {
            const TWide halved = ShiftRightSticky({high, small.Low}, 1);
            return RoundAndPack(a.Negative, {halved.High | kIntegerBit, halved.Low}, exponent + 1);
        }
        return RoundAndPack(a.Negative, {high, small.Low}, exponent);
    }
    const std::uint64_t borrow = small.Low != 0 ? 1 : 0;
    const TWide difference{a.Mantissa - small.High - borrow, std::uint64_t{0} - small.Low};
    if (difference.High == 0 && difference.Low == 0) {
        return Pack(false, 0, 0);
    }
    return RoundAndPack(a.Negative, difference, exponent);
}

Extended Quieted(const TParts& nan) {
    return Pack(nan.Negative, kTopExponent, nan.Mantissa | kQuietBit);
}

// A quiet NaN wins over a signalling one, then the larger mantissa, then the positive sign.
Extended ChooseNaN(const TParts& a, const TParts& b) {
    if (b.Kind != TKind::NaN) {
        return Quieted(a);
    }
    if (a.Kind != TKind::NaN) {
        return Quieted(b);
    }
    const bool aQuiet = (a.Mantissa & kQuietBit) != 0;
    const bool bQuiet = (b.Mantissa & kQuietBit) != 0;
    if (aQuiet != bQuiet) {
        return Quieted(aQuiet ? a : b);
    }
    if (a.Mantissa != b.Mantissa) {
        return Quieted(a.Mantissa > b.Mantissa ? a : b);
    }
    return Quieted(a.Negative ? b : a);
}

}  // namespace

Extended x87::Add(const Extended& left, const Extended& right) {
    const TParts a = Unpack(left);
    const TParts b = Unpack(right);
    if (a.Kind == TKind::Refused || b.Kind == TKind::Refused) {
        return DefaultNaN();
    }
    if (a.Kind == TKind::NaN || b.Kind == TKind::NaN) {
        return ChooseNaN(a, b);
    }
    if (a.Kind == TKind::Infinity || b.Kind == TKind::Infinity) {
        if (a.Kind == b.Kind && a.Negative != b.Negative) {
            return DefaultNaN();
        }
        return Pack(a.Kind == TKind::Infinity ? a.Negative : b.Negative, kTopExponent, kIntegerBit);
    }
    if (a.Kind == TKind::Zero && b.Kind == TKind::Zero) {
        return Pack(a.Negative && b.Negative, 0, 0);
    }
    if (a.Kind == TKind::Zero) {
        return RoundAndPack(b);
    }
    if (b.Kind == TKind::Zero) {
        return RoundAndPack(a);
    }
    return AddNumbers(a, b);
}

}  // namespace engine
