#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace engine {

static_assert(std::endian::native == std::endian::little,
              "the packed extended value assumes a little-endian machine");

// Whether long double is the x87 extended format itself, so that a value converts by copying its
// ten significant bytes. Elsewhere (IEEE quad on 64-bit ARM, double on some others) it converts
// bit by bit in ExtendedLongDouble.cpp.
#if (defined(__x86_64__) || defined(__i386__)) && defined(__LDBL_MANT_DIG__) && \
    __LDBL_MANT_DIG__ == 64
#define TORVELLE_LONG_DOUBLE_IS_X87 1
#else
#define TORVELLE_LONG_DOUBLE_IS_X87 0
#endif

// An 80-bit x87 extended-precision value packed into 10 bytes with no padding: a 64-bit
// mantissa with an explicit integer bit, then 15 bits of biased exponent and the sign bit.
// A plain long double occupies 16 bytes; packing saves 6 of them per value.
struct Extended {
    unsigned char Bytes[10]{};

    Extended() = default;
#if TORVELLE_LONG_DOUBLE_IS_X87
    Extended(long double value) {
        std::memcpy(Bytes, &value, sizeof Bytes);
    }

    operator long double() const {
        long double value = 0;
        std::memcpy(&value, Bytes, sizeof Bytes);
        return value;
    }
#else
    // Rounded to nearest, ties to even, as the x87 unit stores a wider value; exact the other way,
    // where an encoding the x87 unit refuses reads as the NaN it answers with.
    Extended(long double value);
    operator long double() const;
#endif

    // The two parts of an encoding: the 64-bit mantissa and the 16 bits of sign and exponent
    // that follow it.
    struct TBits {
        std::uint64_t Mantissa;
        std::uint16_t SignAndExponent;
    };

    TBits Bits() const {
        TBits bits{};
        std::memcpy(&bits.Mantissa, Bytes, sizeof bits.Mantissa);
        std::memcpy(&bits.SignAndExponent, Bytes + 8, sizeof bits.SignAndExponent);
        return bits;
    }

    static Extended FromBits(TBits bits) {
        Extended result;
        std::memcpy(result.Bytes, &bits.Mantissa, sizeof bits.Mantissa);
        std::memcpy(result.Bytes + 8, &bits.SignAndExponent, sizeof bits.SignAndExponent);
        return result;
    }

    // The exact encoding of a whole number, built with integer operations only; it is bit for
    // bit what converting the number to long double gives on an x87 unit.
    static TBits WholeBits(std::uint64_t value) {
        if (value == 0) {
            return {0, 0};
        }
        const int leadingZeros = std::countl_zero(value);
        return {value << leadingZeros, static_cast<std::uint16_t>(kBias + 63 - leadingZeros)};
    }

    static Extended FromWhole(std::uint64_t value) {
        return FromBits(WholeBits(value));
    }

    // Decodes a non-negative whole number below `limit` (at most 2^63) with integer operations.
    // Returns false for anything else: fractions, negative values including -0, infinities,
    // NaNs, non-canonical encodings and values at or above `limit`.
    bool ToWholeBelow(std::uint64_t limit, std::uint64_t& value) const {
        const TBits bits = Bits();
        if (bits.SignAndExponent == 0 && bits.Mantissa == 0) {
            if (limit == 0) {
                return false;
            }
            value = 0;
            return true;
        }
        const unsigned power = static_cast<unsigned>(bits.SignAndExponent) - kBias;
        if (power > 62 || (bits.Mantissa >> 63) == 0) {
            return false;
        }
        const unsigned fractionBits = 63 - power;
        const std::uint64_t whole = bits.Mantissa >> fractionBits;
        if ((whole << fractionBits) != bits.Mantissa || whole >= limit) {
            return false;
        }
        value = whole;
        return true;
    }

  private:
    static constexpr unsigned kBias = 16383;
};

static_assert(sizeof(Extended) == 10 && alignof(Extended) == 1);

}  // namespace engine
