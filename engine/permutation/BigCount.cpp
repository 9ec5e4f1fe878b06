/*
 * Holds a whole number as 32-bit limbs that grow by multiplication, and turns it into decimal text
 * or a 64-bit value. The constructor and MultiplyBy keep the top limb nonzero, which the defaulted
 * equality relies on. ToDecimal divides a copy down to nothing, so the number itself is left
 * alone.
 */
#include "engine/permutation/BigCount.h"

#include <cstdio>

namespace engine {

namespace {

constexpr std::uint32_t kDecimalChunk = 1000000000;  // nine digits at a time

// Divides `limbs` by kDecimalChunk in place and returns the remainder.
std::uint32_t DivideByChunk(std::vector<std::uint32_t>& limbs) {
    std::uint64_t remainder = 0;
    for (auto limb = limbs.rbegin(); limb != limbs.rend(); ++limb) {
        // The remainder is below kDecimalChunk, so the quotient always fits back into 32 bits.
        const std::uint64_t current = (remainder << 32) | *limb;
        *limb = static_cast<std::uint32_t>(current / kDecimalChunk);
        remainder = current % kDecimalChunk;
    }
    // Dropping zero limbs at the top is what ends the loop in ToDecimal.
    while (!limbs.empty() && limbs.back() == 0) {
        limbs.pop_back();
    }
    return static_cast<std::uint32_t>(remainder);
}

}  // namespace

BigCount::BigCount(std::uint64_t value) {
    while (value != 0) {
        limbs_.push_back(static_cast<std::uint32_t>(value));
        value >>= 32;
    }
}

void BigCount::MultiplyBy(std::uint32_t factor) {
    // Multiplying through would leave zero limbs, which would not compare equal to an empty zero.
    if (factor == 0) {
        limbs_.clear();
        return;
    }
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs_) {
        // At most (2^32 - 1) * 2^32, so limb, factor and carry together cannot overflow 64 bits.
        const std::uint64_t product = std::uint64_t{limb} * factor + carry;
        limb = static_cast<std::uint32_t>(product);
        carry = product >> 32;
    }
    if (carry != 0) {
        limbs_.push_back(static_cast<std::uint32_t>(carry));
    }
}

std::string BigCount::ToDecimal() const {
    if (limbs_.empty()) {
        return "0";
    }
    std::vector<std::uint32_t> rest = limbs_;
    std::vector<std::uint32_t> chunks;  // least significant first
    while (!rest.empty()) {
        chunks.push_back(DivideByChunk(rest));
    }
    std::string digits = std::to_string(chunks.back());
    // Lower chunks keep their leading zeros: 5000000007 splits into 7 and 5 and prints as 5, then
    // 000000007.
    for (auto chunk = chunks.rbegin() + 1; chunk != chunks.rend(); ++chunk) {
        char padded[10];
        std::snprintf(padded, sizeof padded, "%09u", static_cast<unsigned>(*chunk));
        digits += padded;
    }
    return digits;
}

std::optional<std::uint64_t> BigCount::ToUint64() const {
    if (limbs_.size() > 2) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (std::size_t i = limbs_.size(); i-- > 0;) {
        value = (value << 32) | limbs_[i];
    }
    return value;
}

}  // namespace engine
