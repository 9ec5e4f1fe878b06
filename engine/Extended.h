#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>

static_assert(std::numeric_limits<long double>::digits == 64 &&
                  std::numeric_limits<long double>::max_exponent == 16384,
              "long double must be the x87 80-bit extended format");
static_assert(std::endian::native == std::endian::little,
              "the packed extended value assumes a little-endian machine");

// An 80-bit x87 extended-precision value packed into 10 bytes with no padding: a 64-bit
// mantissa with an explicit integer bit, then 15 bits of biased exponent and the sign bit.
// A plain long double occupies 16 bytes; packing saves 6 of them per value.
struct Extended {
    unsigned char Bytes[10]{};

    Extended() = default;
    Extended(long double value) { std::memcpy(Bytes, &value, sizeof Bytes); }

    operator long double() const {
        long double value = 0;
        std::memcpy(&value, Bytes, sizeof Bytes);
        return value;
    }

    // The two parts of a whole number's encoding: the 64-bit mantissa and the 16 bits of sign
    // and exponent that follow it.
    struct TBits {
        std::uint64_t Mantissa;
        std::uint16_t SignAndExponent;
    };

    // The exact encoding of a whole number, built with integer operations only; it is bit for
    // bit what converting the number to long double gives.
    static TBits WholeBits(std::uint64_t value) {
        if (value == 0) {
            return {0, 0};
        }
        const int leadingZeros = std::countl_zero(value);
        return {value << leadingZeros, static_cast<std::uint16_t>(kBias + 63 - leadingZeros)};
    }

    static Extended FromWhole(std::uint64_t value) {
        const TBits bits = WholeBits(value);
        Extended result;
        std::memcpy(result.Bytes, &bits.Mantissa, sizeof bits.Mantissa);
        std::memcpy(result.Bytes + 8, &bits.SignAndExponent, sizeof bits.SignAndExponent);
        return result;
    }

    // Decodes a non-negative whole number below `limit` (at most 2^63) with integer operations.
    // Returns false for anything else: fractions, negative values including -0, infinities,
    // NaNs, non-canonical encodings and values at or above `limit`.
    bool ToWholeBelow(std::uint64_t limit, std::uint64_t& value) const {
        std::uint64_t mantissa = 0;
        std::uint16_t signAndExponent = 0;
        std::memcpy(&mantissa, Bytes, sizeof mantissa);
        std::memcpy(&signAndExponent, Bytes + 8, sizeof signAndExponent);
        if (signAndExponent == 0 && mantissa == 0) {
            if (limit == 0) {
                return false;
            }
            value = 0;
            return true;
        }
        const unsigned power = static_cast<unsigned>(signAndExponent) - kBias;
        if (power > 62 || (mantissa >> 63) == 0) {
            return false;
        }
        const unsigned fractionBits = 63 - power;
        const std::uint64_t whole = mantissa >> fractionBits;
        if ((whole << fractionBits) != mantissa || whole >= limit) {
            return false;
        }
        value = whole;
        return true;
    }

  private:
    static constexpr unsigned kBias = 16383;
};

static_assert(sizeof(Extended) == 10 && alignof(Extended) == 1);
