/*
 * Checks a stepper, built once for a picture size and key pair and then asked about many places,
 * against the literal single step in both directions. The first test walks a grid of sampled
 * places for each size and key, and also sends each place forward and back again. The second pins
 * down which sizes and keys the constructor refuses.
 */
#include "engine/permutation/ShearStepper.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>

#include "engine/permutation/ShearKey.h"
#include "tests/engine/ShearReference.h"

using namespace engine;
using namespace engine::shear_reference;

namespace {

// The last pair is 2^32 and 2^32 + 1, which cut to 32 bits would become 0 and 1. On a side of 13
// that shows, since 2^32 mod 13 is 9.
const ShearKey kKeys[] = {
    {1, 1}, {2, 3}, {5, 1}, {1, kLargestKey}, {kLargestKey, kLargestKey}, {4294967296, 4294967297}};

// Every place of small pictures, and spread-out places of the largest ones, whose tables hold
// sums that would overflow if a shift were left unreduced; pictures with both tables, one of
// them (a side under 64) or none.
TEST(ShearStepper, StepsForwardAndBackAsTheLiteralStepDoes) {
    struct Shape {
        std::uint32_t Width;
        std::uint32_t Height;
        std::uint32_t Stride;  // test every Stride-th place of each row and column
    };
    // The strides keep large pictures quick: 2^28 places at every 65537th give 4096 samples, and
    // 2^14 at every 997th give 17 a side.
    for (const Shape shape :
         {Shape{1, 1, 1}, Shape{1, 9, 1}, Shape{9, 1, 1}, Shape{13, 7, 1}, Shape{64, 81, 1},
          Shape{1u << 14, 1u << 14, 997}, Shape{1u << 28, 1, 65537}, Shape{1, 1u << 28, 65537},
          Shape{(1u << 18) + 3, 1021, 1009}}) {
        for (const ShearKey key : kKeys) {
            const ShearStepper stepper(shape.Width, shape.Height, key);
            for (std::uint64_t y = 0; y < shape.Height; y += shape.Stride) {
                for (std::uint64_t x = 0; x < shape.Width; x += shape.Stride) {
                    const ShearPlace place{static_cast<std::uint32_t>(x),
                                           static_cast<std::uint32_t>(y)};
                    ASSERT_EQ(stepper.Forward(place),
                              ShearStep(shape.Width, shape.Height, key, place))
                        << shape.Width << " x " << shape.Height << " at " << x << ", " << y;
                    ASSERT_EQ(stepper.Back(place),
                              ShearStepBack(shape.Width, shape.Height, key, place))
                        << shape.Width << " x " << shape.Height << " at " << x << ", " << y;
                    // Forward usually lands off the sampled grid, so this also tries Back at
                    // places the loops don't visit.
                    ASSERT_EQ(stepper.Back(stepper.Forward(place)), place);
                }
            }
        }
    }
}

TEST(ShearStepper, RefusesEmptyPicturesPicturesPastTheLimitAndKeysOutOfRange) {
    EXPECT_THROW(ShearStepper(0, 1, {1, 1}), std::invalid_argument);
    EXPECT_THROW(ShearStepper(1, 0, {1, 1}), std::invalid_argument);
    EXPECT_THROW(ShearStepper((1u << 28) + 1, 1, {1, 1}), std::invalid_argument);
    EXPECT_THROW(ShearStepper(1u << 15, (1u << 13) + 1, {1, 1}), std::invalid_argument);
    // Exactly 2^28 pixels is still accepted; one more row of 2^15, as above, is not.
    EXPECT_NO_THROW(ShearStepper(1u << 15, 1u << 13, {1, 1}));
    EXPECT_THROW(ShearStepper(3, 4, {0, 1}), std::invalid_argument);
    EXPECT_THROW(ShearStepper(3, 4, {1, kLargestKey + 1}), std::invalid_argument);
}

}  // namespace
