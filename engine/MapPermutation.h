#pragma once

#include <cstdint>
#include <span>

#include "PackedValues.h"

// Moves the stored values of an n x n picture a fixed number of steps along the map in one pass:
// the value at (x, y) goes to ((A x + B y) mod n, (C x + D y) mod n) with ((A, B), (C, D)) the
// map's matrix raised to that number.
class MapPermutation {
  public:
    MapPermutation(std::uint32_t n, std::uint64_t count);

    // True when the count is a multiple of the period and nothing moves.
    bool MovesNothing() const { return movesNothing_; }
    std::uint32_t Side() const { return n_; }

    // Puts every value of `from` (n * n of them, row by row from the top) in its new place in
    // `to`, which must hold n * n values; throws std::invalid_argument otherwise.
    void Scatter(const PackedValues& from, std::span<std::uint32_t> to) const;

  private:
    struct Place {
        std::uint32_t X;
        std::uint32_t Y;
    };
    Place Step(Place from, Place by) const;
    template <int Bytes>
    void ScatterPacked(const std::uint8_t* from, std::span<std::uint32_t> to) const;

    std::uint32_t n_;
    bool movesNothing_;
    // How far the next pixel of a row lands from the one before it ((A, C)), and the first pixel of
    // the next row from that of this row ((B, D)): a new place is two sums, with no division. No
    // tables either: a small block taken from the heap here could split a freed picture-sized
    // block that the next big one would otherwise reuse.
    Place columnStep_;
    Place rowStep_;
};
