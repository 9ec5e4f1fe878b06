// Extended's conversions from and to long double where long double is not the x87 format itself.

#include "engine/extended/Extended.h"

#if !TORVELLE_LONG_DOUBLE_IS_X87

#include <bit>
#include <cstdint>

#if __LDBL_MANT_DIG__ == 113
#include "engine/extended/ExtendedQuad.h"
#elif __LDBL_MANT_DIG__ == 53
#include "engine/extended/X87Arithmetic.h"
#else
#error "no conversion between this processor's long double and the x87 format"
#endif

namespace engine {

#if __LDBL_MANT_DIG__ == 113

Extended::Extended(long double value) {
    // The bit cast needs equal sizes, and TQuadBits lists Low first to match little-endian memory.
    static_assert(sizeof(long double) == sizeof(TQuadBits));
    *this = ExtendedFromQuad(std::bit_cast<TQuadBits>(value));
}

Extended::operator long double() const {
    return std::bit_cast<long double>(QuadFromExtended(*this));
}

#else

// Long double has 53 mantissa bits in this branch, so the cast to double loses nothing.
Extended::Extended(long double value) {
    *this = x87::FromDouble(std::bit_cast<std::uint64_t>(static_cast<double>(value)));
}

// Rounds to 53 bits: 2^53 + 1 reads as 2^53, so a round trip can change a record.
Extended::operator long double() const {
    return std::bit_cast<double>(x87::ToDouble(*this));
}

#endif

}  // namespace engine

#endif
