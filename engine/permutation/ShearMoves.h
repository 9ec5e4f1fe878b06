#pragma once

// The three ways ShearPermutation moves a picture, one template per pixel type. Each writes every
// pixel of the destination once and reads the source only.

#include <cstdint>

#include "engine/permutation/MapMatrix.h"
#include "engine/permutation/ShearCycles.h"
#include "engine/permutation/ShearStepper.h"
#include "engine/permutation/StoredRows.h"

namespace engine::shear_moves {

// (a + b) mod n for a, b below n, without a division.
inline std::uint32_t AddModulo(std::uint32_t a, std::uint64_t b, std::uint32_t n) {
    const std::uint32_t rest = n - static_cast<std::uint32_t>(b);
    return a >= rest ? a - rest : a + static_cast<std::uint32_t>(b);
}

// A square: the destination's pixel (x, y) comes from the source's
// (A x + B y, C x + D y) mod n, with `source` the matrix that undoes the move. Destination rows
// are written in order, each pixel with two sums from the one before it.
template <typename Pixels>
void GatherSquare(ConstStoredRows from, StoredRows to, std::uint32_t n, const TMapMatrix& source) {
    ShearPlace rowStart{0, 0};
    for (std::uint32_t y = 0; y < n; ++y) {
        std::uint8_t* row = to.Row(y);
        ShearPlace place = rowStart;
        for (std::uint32_t x = 0; x < n; ++x) {
            Pixels::Copy(from.Row(place.Y), place.X, row, x);
            place = {AddModulo(place.X, source.A, n), AddModulo(place.Y, source.C, n)};
        }
        rowStart = {AddModulo(rowStart.X, source.B, n), AddModulo(rowStart.Y, source.D, n)};
    }
}

// Any picture, for a few steps: the source of each destination pixel is found by stepping from
// it `steps` times the other way (back for a move forward). The destination is written in row
// order and the pixels are independent of each other, so the steps of neighbouring pixels
// overlap in the processor.
template <typename Pixels>
void GatherByStepping(ConstStoredRows from, StoredRows to, const ShearStepper& stepper,
                      std::uint64_t steps, bool forward) {
    for (std::uint32_t y = 0; y < stepper.Height(); ++y) {
        std::uint8_t* row = to.Row(y);
        for (std::uint32_t x = 0; x < stepper.Width(); ++x) {
            ShearPlace place{x, y};
            for (std::uint64_t i = 0; i < steps; ++i) {
                place = forward ? stepper.Back(place) : stepper.Forward(place);
            }
            Pixels::Copy(from.Row(place.Y), place.X, row, x);
        }
    }
}

// Any picture, any count: along each cycle of the step, of length L, `count` steps are count mod
// L steps. One walk marks the cycle and measures it, a second goes count mod L steps ahead, and a
// third moves the whole cycle with the start and the place ahead in lockstep. About four steps a
// pixel whatever the count, with no table of places.
template <typename Pixels>
void MoveAlongCycles(ConstStoredRows from, StoredRows to, const ShearStepper& stepper,
                     std::uint64_t count, bool forward) {
    ForEachShearCycle(stepper, [&](ShearPlace start, std::uint64_t length) {
        ShearPlace ahead = start;
        for (std::uint64_t i = count % length; i > 0; --i) {
            ahead = stepper.Forward(ahead);
        }
        ShearPlace place = start;
        for (std::uint64_t i = 0; i < length; ++i) {
            if (forward) {
                Pixels::Copy(from.Row(place.Y), place.X, to.Row(ahead.Y), ahead.X);
            } else {
                Pixels::Copy(from.Row(ahead.Y), ahead.X, to.Row(place.Y), place.X);
            }
            place = stepper.Forward(place);
            ahead = stepper.Forward(ahead);
        }
    });
}

}  // namespace engine::shear_moves
