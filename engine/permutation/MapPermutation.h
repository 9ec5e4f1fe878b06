#pragma once

#include <cstdint>
#include <span>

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
    std::uint32_t Side() const { return n_; }

    // Puts every value of `from` (n * n of them, row by row from the top) in its new place in
    // `to`, which must hold n * n values; throws std::invalid_argument otherwise.
    void Scatter(const PackedValues& from, std::span<std::uint32_t> to) const;

    // Fills rows of the moved picture in `to` with the pixels the map brings there from `from`,
    // both stored as a file keeps them at `bitsPerPixel` (1, 4, 8, 16, 24 or 32), padding
    // included: the bits of a row's last byte past its last pixel and the bytes after it up to
    // `to.RowBytes` are zero. The rows filled are places [first, end) of an order of the n rows
    // in which rows filled together follow each other; any split of [0, n) into ranges fills
    // every row once, so ranges may be shared out among threads. Throws std::invalid_argument
    // for another depth, places past n or output rows too short for their pixels.
    void Gather(ConstStoredRows from, StoredRows to, int bitsPerPixel, std::uint32_t first,
                std::uint32_t end) const;

  private:
    struct Place {
        std::uint32_t X;
        std::uint32_t Y;
    };
    // (a + b) mod n for a, b below n, without a division; inline, as the loops over every pixel
    // take it twice a pixel.
    static std::uint32_t AddModulo(std::uint32_t a, std::uint32_t b, std::uint32_t n) {
        const std::uint32_t rest = n - b;
        return a >= rest ? a - rest : a + b;
    }
    Place Step(Place from, Place by) const {
        return {AddModulo(from.X, by.X, n_), AddModulo(from.Y, by.Y, n_)};
    }
    Place Times(Place step, std::uint64_t times) const;
    // Rows filled in one walk: enough to read a whole cache line or more of each source run.
    static constexpr std::uint32_t kChainRows = 32;
    template <int Bytes>
    void GatherChainBytes(ConstStoredRows from, StoredRows to, std::uint32_t firstRow,
                          std::uint32_t rows) const;
    template <int Bits>
    void GatherChainBits(ConstStoredRows from, StoredRows to, std::uint32_t firstRow,
                         std::uint32_t rows) const;
    template <int Bits>
    void GatherBits(ConstStoredRows from, std::uint8_t* to, Place start) const;
    // What fills a chain of rows at a depth; throws std::invalid_argument for another depth.
    using ChainGather = void (MapPermutation::*)(ConstStoredRows, StoredRows, std::uint32_t,
                                                 std::uint32_t) const;
    static ChainGather ChainGatherFor(int bitsPerPixel);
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
    // The same for the inverse map, which says where each pixel of the moved picture comes from.
    Place sourceColumnStep_;
    Place sourceRowStep_;
};

}  // namespace engine
