#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/extended/X87Arithmetic.h"
#include "engine/extended/X87Parts.h"

namespace engine {

namespace {

using namespace x87::parts;

constexpr std::uint64_t kDoubleSign = std::uint64_t{1} << 63;
constexpr std::uint64_t kDoubleFraction = (std::uint64_t{1} << 52) - 1;
constexpr std::uint64_t kDoubleInfinity = std::uint64_t{0x7FF} << 52;
constexpr std::uint64_t kDoubleQuiet = std::uint64_t{1} << 51;
constexpr int kDoubleBias = 1023;
// The double x86-64 answers an invalid operation with: negative and quiet.
constexpr std::uint64_t kX86DefaultNaN = 0xFFF8000000000000;

// A number rounded to the double's 53 bits, or to its subnormal spacing below 2^-1022.
std::uint64_t RoundToDouble(const TParts& number) {
    const std::uint64_t sign = number.Negative ? kDoubleSign : 0;
    // For 1.0 the mantissa is 2^63 and the exponent -63, so the field is 1023. Dropping 11 of the
    // 64 bits leaves 53.
    int field = number.Exponent + 63 + kDoubleBias;
    int shift = 11;
    // Below the normal range each missing exponent step costs one more bit: 2^-1023 has field 0,
    // shifts by 12 and keeps 2^51.
    if (field < 1) {
        shift += 1 - field;
        field = 0;
    }
    // From a shift of 65 on, the value is under half the smallest subnormal and rounds to a signed
    // zero.
    if (shift > 64) {
        return sign;
    }
    // A shift by 64 is undefined in C++, so that case is split by hand: nothing is kept and the
    // whole mantissa decides the rounding.
    const std::uint64_t kept = shift == 64 ? 0 : number.Mantissa >> shift;
    const std::uint64_t rest = shift == 64 ? number.Mantissa : number.Mantissa << (64 - shift);
    const bool up = rest > kIntegerBit || (rest == kIntegerBit && (kept & 1) != 0);
    const std::uint64_t rounded = kept + (up ? 1 : 0);
    if (field == 0) {
        // A carry into bit 52 makes the smallest normal double, exponent field 1.
        return sign | rounded;
    }
    // Rounding up 53 one bits gives 2^53; the carry raises the exponent and the fraction mask
    // leaves zero.
    const std::uint64_t biased = static_cast<std::uint64_t>(field) + (rounded >> 53);
    if (biased >= 0x7FF) {
        return sign | kDoubleInfinity;
    }
    return sign | (biased << 52) | (rounded & kDoubleFraction);
}

}  // namespace

std::uint64_t x87::ToDouble(const Extended& value) {
    const TParts parts = Unpack(value);
    const std::uint64_t sign = parts.Negative ? kDoubleSign : 0;
    switch (parts.Kind) {
        case TKind::Zero:
            return sign;
        case TKind::Number:
            return RoundToDouble(parts);
        case TKind::Infinity:
            return sign | kDoubleInfinity;
        case TKind::NaN:
            // The mask removes the integer bit, which lands on bit 52. Setting the quiet bit keeps
            // a payload lost in the low 11 bits from reading as an infinity.
            return sign | kDoubleInfinity | kDoubleQuiet |
                   ((parts.Mantissa >> 11) & kDoubleFraction);
        case TKind::Refused:
            break;
    }
    return kX86DefaultNaN;
}

Extended x87::FromDouble(std::uint64_t bits) {
    const bool negative = (bits & kDoubleSign) != 0;
    const int field = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & kDoubleFraction;
    if (field == 0x7FF) {
        const std::uint64_t quiet = fraction != 0 ? kQuietBit : 0;
        return Pack(negative, kTopExponent, kIntegerBit | quiet | (fraction << 11));
    }
    if (field == 0) {
        if (fraction == 0) {
            return Pack(negative, 0, 0);
        }
        // A double's subnormals are normal numbers in the x87 range, so the leading one moves up
        // to the integer bit. The smallest, fraction 1, shifts by 63 and gets field 15309, which
        // is 2^-1074.
        const int shift = std::countl_zero(fraction);
        const int exponent = 1 - kDoubleBias - 52 - shift;
        return Pack(negative, exponent + 63 + kBias, fraction << shift);
    }
    return Pack(negative, field - kDoubleBias + kBias, kIntegerBit | (fraction << 11));
}

std::uint64_t x87::Remainder(std::uint64_t bits, std::int32_t divisor) {
    const double value = std::bit_cast<double>(bits);
    // Tested before the divisor, so a NaN keeps its sign and payload even when the divisor is
    // zero.
    if (std::isnan(value)) {
        return bits | kDoubleQuiet;
    }
    if (std::isinf(value) || divisor == 0) {
        return kX86DefaultNaN;
    }
    // The remainder of finite doubles is exact, so every IEEE machine gives the same one.
    return std::bit_cast<std::uint64_t>(std::fmod(value, static_cast<double>(divisor)));
}

bool x87::ToIndex(const Extended& value, std::int32_t& index) {
    const TParts parts = Unpack(value);
    if (parts.Kind == TKind::Zero) {
        index = 0;
        return true;
    }
    // At 2^-31 times a mantissa of 2^63 or more, the magnitude is at least 2^32.
    if (parts.Kind != TKind::Number || parts.Exponent > -32) {
        return false;
    }
    // At exponent -64 or less the magnitude is below 1 and the shift would be undefined. Otherwise
    // the shift discards the fraction, which truncates toward zero for both signs.
    const std::uint64_t whole = parts.Exponent <= -64 ? 0 : parts.Mantissa >> -parts.Exponent;
    const std::uint64_t limit = std::uint64_t{1} << 31;
    // The negative side reaches one further: -2147483648.5 gives -2147483648, while 2147483648 is
    // refused. On refusal `index` stays untouched.
    if (parts.Negative ? whole > limit : whole >= limit) {
        return false;
    }
    index = static_cast<std::int32_t>(parts.Negative ? -static_cast<std::int64_t>(whole)
                                                     : static_cast<std::int64_t>(whole));
    return true;
}

}  // namespace engine
