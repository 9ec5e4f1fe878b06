/*
 * Checks that a key is in range, and takes one place of a picture a step forward or back, each
 * shear reduced by a 128-bit division.
 */
#include "engine/permutation/ShearKey.h"

#include <stdexcept>
#include <string>

namespace engine {

namespace {

__extension__ typedef unsigned __int128 Wide;

// (base + factor * by) mod modulus without overflow for any 64-bit factor.
std::uint32_t ShiftedModulo(std::uint32_t base, std::uint64_t factor, std::uint32_t by,
                            std::uint32_t modulus) {
    // The product stays below 2^96, so adding base cannot overflow either; modulus must not be 0.
    return static_cast<std::uint32_t>((Wide{base} + Wide{factor} * by) % modulus);
}

// (base - factor * by) mod modulus, the result in [0, modulus).
std::uint32_t UnshiftedModulo(std::uint32_t base, std::uint64_t factor, std::uint32_t by,
                              std::uint32_t modulus) {
    const auto shift = static_cast<std::uint32_t>(Wide{factor} * by % modulus);
    // Needs base < modulus. Adding modulus - shift keeps the sum below modulus, where base +
    // modulus could wrap 32 bits: base 2, shift 5, modulus 7 give 2 + 2 = 4.
    return base >= shift ? base - shift : static_cast<std::uint32_t>(base + (modulus - shift));
}

void CheckPart(std::uint64_t part, const char* name) {
    if (part < 1 || part > kLargestShearKey) {
        throw std::invalid_argument(std::string("the key's ") + name + " must be from 1 to " +
                                    std::to_string(kLargestShearKey) + ", not " +
                                    std::to_string(part));
    }
}

}  // namespace

void CheckShearKey(ShearKey key) {
    CheckPart(key.A, "first part");
    CheckPart(key.B, "second part");
}

ShearPlace ShearStep(std::uint32_t width, std::uint32_t height, ShearKey key, ShearPlace from) {
    const std::uint32_t x = ShiftedModulo(from.X, key.A, from.Y, width);
    // Uses the new x, not from.X: on 5 x 3 with key (2, 1), (4, 2) goes to (3, 2).
    return {x, ShiftedModulo(from.Y, key.B, x, height)};
}

ShearPlace ShearStepBack(std::uint32_t width, std::uint32_t height, ShearKey key, ShearPlace from) {
    // The row is undone first, because from.X is still the column that sheared it.
    const std::uint32_t y = UnshiftedModulo(from.Y, key.B, from.X, height);
    return {UnshiftedModulo(from.X, key.A, y, width), y};
}

}  // namespace engine
