#pragma once

// The few operations of the x87 unit that the step-by-step walk uses, done with integer operations
// on the packed records, so that a processor without the unit (64-bit ARM) moves every record, NaNs
// and odd encodings included, to the very bits an x86-64 processor gives. Rounding is always to
// nearest, ties to even, as the unit is set up under Linux.

#include <cstdint>

#include "engine/extended/Extended.h"

namespace engine {

namespace x87 {

// a + b as FADD gives it: rounded to 64 bits of precision; a NaN operand decides the result by the
// unit's rules; infinities of both signs and the encodings the unit refuses (unnormals,
// pseudo-infinities, pseudo-NaNs) give its default NaN.
Extended Add(const Extended& a, const Extended& b);

// The bit pattern of the double that FST m64 stores for `value`: rounded to 53 bits, overflowing to
// an infinity and underflowing through the double's subnormals; NaNs keep their sign and the top of
// their payload.
std::uint64_t ToDouble(const Extended& value);

// What FLD m64 loads from the double with bit pattern `bits`: exact; a NaN comes back quiet.
Extended FromDouble(std::uint64_t bits);

// The remainder of the double `bits` divided by the whole number `divisor`, as glibc's fmod gives
// it on x86-64 (the default NaN of that processor for an infinity or a zero divisor), as a bit
// pattern.
std::uint64_t Remainder(std::uint64_t bits, std::int32_t divisor);

// `value` truncated toward zero, when the unit compares it above -2^31 - 1 and below 2^31: false
// for NaNs, infinities, refused encodings and anything outside that range.
bool ToIndex(const Extended& value, std::int32_t& index);

}  // namespace x87

}  // namespace engine
