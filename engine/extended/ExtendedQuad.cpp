/*
 * Converts between the x87 and binary128 layouts by moving fraction bits, with the exponent field
 * carried over unchanged for ordinary values. Widening appends 49 zero bits and needs no rounding.
 * Narrowing drops 49 bits and tells RoundToNearestAndPack only whether they exceed or equal half a
 * unit.
 */
#include "engine/extended/ExtendedQuad.h"

#include <cstdint>

#include "engine/extended/X87Parts.h"

namespace engine {

namespace {

using namespace x87::parts;

constexpr std::uint64_t kQuadSign = std::uint64_t{1} << 63;
constexpr std::uint64_t kQuadHighFraction = (std::uint64_t{1} << 48) - 1;
// The quad fraction's 49 lowest bits fall below the x87 mantissa.
constexpr int kDroppedBits = 49;
constexpr std::uint64_t kDroppedMask = (std::uint64_t{1} << kDroppedBits) - 1;
constexpr std::uint64_t kDroppedHalf = std::uint64_t{1} << (kDroppedBits - 1);

}  // namespace

TQuadBits QuadFromExtended(const Extended& value) {
    Extended::TBits bits = value.Bits();
    const std::uint16_t field = bits.SignAndExponent & kTopExponent;
    const bool integerBit = (bits.Mantissa & kIntegerBit) != 0;
    if (field != 0 && !integerBit) {
        bits = DefaultNaN().Bits();
    }
    // Read again rather than reusing `field`, since `bits` may now hold the default NaN.
    std::uint64_t quadField = bits.SignAndExponent & kTopExponent;
    if (quadField == 0 && (bits.Mantissa & kIntegerBit) != 0) {
        // A pseudo-denormal weighs its mantissa as the smallest exponent does.
        quadField = 1;
    }
    const std::uint64_t fraction = bits.Mantissa & ~kIntegerBit;
    const std::uint64_t sign = (bits.SignAndExponent & kSignBit) != 0 ? kQuadSign : 0;
    // The 63 fraction bits split in two: the upper 48 go into High and the lower 15 to the top of
    // Low.
    return {fraction << kDroppedBits, sign | (quadField << 48) | (fraction >> (64 - kDroppedBits))};
}

Extended ExtendedFromQuad(TQuadBits quad) {
    const bool negative = (quad.High & kQuadSign) != 0;
    int field = static_cast<int>((quad.High >> 48) & kTopExponent);
    const std::uint64_t top =
        ((quad.High & kQuadHighFraction) << (64 - kDroppedBits)) | (quad.Low >> kDroppedBits);
    const std::uint64_t dropped = quad.Low & kDroppedMask;
    if (field == kTopExponent) {
        // The dropped bits count too: a NaN with its payload only there would otherwise turn into
        // an infinity.
        const bool nan = top != 0 || dropped != 0;
        return Pack(negative, kTopExponent, kIntegerBit | top | (nan ? kQuietBit : 0));
    }
    // Binary128 leaves the leading one implicit, while x87 stores it; exponent field 0 has none.
    const std::uint64_t mantissa = (field != 0 ? kIntegerBit : 0) | top;
    return RoundToNearestAndPack(negative, field, mantissa, dropped > kDroppedHalf,
                                 dropped == kDroppedHalf);
}

}  // namespace engine
