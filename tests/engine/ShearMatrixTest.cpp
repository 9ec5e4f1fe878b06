/*
 * Checks the matrix form of the keyed shear step against independent results: the literal step,
 * the powers of the cat map for key (1, 1), and the round trip through an inverse. Matrices are
 * compared either entry by entry or by where Apply sends a few places.
 */
#include "engine/permutation/ShearMatrix.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>

#include "engine/permutation/ShearKey.h"
#include "tests/engine/ShearReference.h"

using namespace engine;
using namespace engine::shear_reference;

namespace {

// Two products of values below 2^32 can add up to almost 2^65, one bit more than 64 bits hold, so
// Apply sums in 128 bits before reducing.
__extension__ typedef unsigned __int128 Wide;

const ShearKey kKeys[] = {{1, 1}, {2, 3}, {5, 1}, {1, kLargestKey}, {kLargestKey, kLargestKey}};

ShearPlace Apply(const TMapMatrix& m, ShearPlace p, std::uint32_t n) {
    return {static_cast<std::uint32_t>((Wide{m.A} * p.X + Wide{m.B} * p.Y) % n),
            static_cast<std::uint32_t>((Wide{m.C} * p.X + Wide{m.D} * p.Y) % n)};
}

// Up to the largest side, where A B + 1 would overflow 64 bits unless both are reduced first.
TEST(ShearMatrix, SendsPlacesWhereTheLiteralStepDoes) {
    for (const std::uint32_t n : {1u, 2u, 7u, 65536u, 4294967291u, 4294967295u}) {
        for (const ShearKey key : kKeys) {
            const TMapMatrix step = ShearMatrix(n, key);
            for (const ShearPlace p : {ShearPlace{1, 0}, ShearPlace{0, 1}, ShearPlace{5, 3},
                                       ShearPlace{n - 1, n - 1}, ShearPlace{n / 2, n / 3}}) {
                // Places must lie inside the square: with n = 2 the place (5, 3) becomes (1, 1),
                // and with n = 1 all become (0, 0).
                const ShearPlace inside{p.X % n, p.Y % n};
                EXPECT_EQ(Apply(step, inside, n), ShearStep(n, n, key, inside))
                    << "n " << n << ", key " << key.A << ", " << key.B;
            }
        }
    }
}

TEST(ShearMatrix, PowersWithKeyOneOneAreTheCatMapsPowers) {
    for (const std::uint32_t n : {1u, 10u, 256u, 4294967295u}) {
        // Count 0 covers the power that takes no step, and the last count has all 64 bits set.
        for (const std::uint64_t count : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{191},
                                          std::uint64_t{1} << 62, ~std::uint64_t{0}}) {
            const TMapMatrix keyed = ShearMatrixPower(n, {1, 1}, count);
            const TMapMatrix cat = ToralMatrixPower(n, count);
            EXPECT_EQ(keyed.A, cat.A);
            EXPECT_EQ(keyed.B, cat.B);
            EXPECT_EQ(keyed.C, cat.C);
            EXPECT_EQ(keyed.D, cat.D);
        }
    }
}

TEST(ShearMatrix, InverseUndoesAPower) {
    const std::uint32_t n = 4294967291u;
    for (const ShearKey key : kKeys) {
        const TMapMatrix power = ShearMatrixPower(n, key, 1000000000000000000);
        const TMapMatrix inverse = InverseModulo(power, n);
        for (const ShearPlace p : {ShearPlace{1, 0}, ShearPlace{0, 1}, ShearPlace{123, n - 5}}) {
            // The power is applied first and its inverse second, which must give back the starting
            // place.
            EXPECT_EQ(Apply(inverse, Apply(power, p, n), n), p);
        }
    }
}

TEST(ShearMatrix, RefusesSizeZeroAndKeysOutOfRange) {
    EXPECT_THROW(ShearMatrix(0, {1, 1}), std::invalid_argument);
    EXPECT_THROW(ShearMatrix(5, {0, 1}), std::invalid_argument);
    EXPECT_THROW(ShearMatrix(5, {1, kLargestKey + 1}), std::invalid_argument);
}

}  // namespace
