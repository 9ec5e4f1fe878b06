#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/permutation/MapSteps.h"
#include "engine/permutation/PackedValues.h"
#include "engine/permutation/StoredRows.h"

namespace engine {

// Moves the stored values of an n x n picture a fixed number of steps along the map in one pass:
// the value at (x, y) goes to ((A x + B y) mod n, (C x + D y) mod n) with ((A, B), (C, D)) the
// map's matrix raised to that number.
class MapPermutation {
  public:
    MapPermutation(std::uint32_t n, std::uint64_t count);

    // True when the count is a multiple of the period and nothing moves.
    bool MovesNothing() const { return movesNothing_; }
    std::uint32_t Side() const { return steps_.N; }

    // Puts every value of `from` (n * n of them, row by row from the top) in its new place in
    // `to`, which must hold n * n values; throws std::invalid_argument otherwise. The plain move,
    // pixel by pixel in reading order, that the row gather is checked against.
    void Scatter(const PackedValues& from, std::span<std::uint32_t> to) const;

    // Fills rows of the moved picture in `to` with the pixels the map brings there from `from`,
    // both stored as a file keeps them at `bitsPerPixel`, padding included: 1, 2 or 4 (several
    // pixels to a byte, see support/PackedBits.h), or 8, 16, 24, 32, 48 or 64 (whole bytes, kept
    // together as they are). The bits of a row's last byte past its last pixel and the bytes
    // after it up to `to.RowBytes` are zero. The rows filled are places [first, end) of an order
    // of the n rows in which rows filled together follow each other; any split of [0, n) into
    // ranges fills every row once, so ranges may be shared out among threads. Throws
    // std::invalid_argument for another depth, places past n or output rows too short for their
    // pixels.
    void Gather(ConstStoredRows from, StoredRows to, int bitsPerPixel, std::uint32_t first,
                std::uint32_t end) const;

    // The row Gather fills at place `place` of its order.
    std::uint32_t RowAt(std::uint32_t place) const;

    // Gather's rows at places [first, end), place m's row at `to.Row(m)`: the rows filled
    // together, wherever they lie in the picture, are made into one small block.
    void GatherPlaces(ConstStoredRows from, StoredRows to, int bitsPerPixel, std::uint32_t first,
                      std::uint32_t end) const;

  private:
    MapPermutation(std::uint32_t n, const TMapMatrix& m);

    // Fills the rows at places [first, end), place m's row y at rowAddress(m, y).
    template <typename RowAddress>
    void GatherChains(ConstStoredRows from, int bitsPerPixel, std::size_t rowBytes,
                      std::uint32_t first, std::uint32_t end, RowAddress rowAddress) const;

    MapSteps steps_;
    bool movesNothing_;
};

}  // namespace engine
