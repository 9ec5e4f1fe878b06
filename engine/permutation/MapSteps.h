#pragma once

#include <cstdint>

#include "engine/permutation/MapMatrix.h"

namespace engine {

// A pixel's place in an n x n picture, column X and row Y, both below n.
struct MapPlace {
    std::uint32_t X;
    std::uint32_t Y;
};

// How places move under a power of the map on an n x n picture, as sums with no division, so
// that walking every pixel costs two additions a pixel. No tables either: a small block taken
// from the heap here could split a freed picture-sized block that the next big one would
// otherwise reuse.
struct MapSteps {
    // The steps of the map's matrix power `m` modulo n (n >= 1).
    MapSteps(std::uint32_t n, const TMapMatrix& m);

    // (a + b) mod n for a, b below n; inline, as the loops over every pixel take it twice a
    // pixel.
    static std::uint32_t AddModulo(std::uint32_t a, std::uint32_t b, std::uint32_t n) {
        const std::uint32_t rest = n - b;
        return a >= rest ? a - rest : a + b;
    }
    MapPlace Step(MapPlace from, MapPlace by) const {
        return {AddModulo(from.X, by.X, N), AddModulo(from.Y, by.Y, N)};
    }
    // `step` taken `times` times.
    MapPlace Times(MapPlace step, std::uint64_t times) const;

    std::uint32_t N;
    // How far the next pixel of a row lands from the one before it ((A, C)), and the first pixel
    // of the next row from that of this row ((B, D)).
    MapPlace Column;
    MapPlace Row;
    // The same for the inverse map, which says where each pixel of the moved picture comes from.
    MapPlace SourceColumn;
    MapPlace SourceRow;
};

}  // namespace engine
