/*
 * Moves values forward to their places, walking the source in reading order while the target
 * advances by modular additions. Scatter checks both sizes, then picks the loop compiled for the
 * value's width.
 */
#include <cstddef>
#include <stdexcept>

#include "engine/permutation/MapPermutation.h"

namespace engine {

namespace {

template <int Bytes>
void ScatterPacked(const MapSteps& steps, const std::uint8_t* from, std::span<std::uint32_t> to) {
    const std::size_t side = steps.N;
    std::size_t source = 0;
    MapPlace rowStart{0, 0};
    for (std::uint32_t y = 0; y < steps.N; ++y) {
        MapPlace target = rowStart;
        for (std::uint32_t x = 0; x < steps.N; ++x, ++source) {
            to[std::size_t{target.Y} * side + target.X] = PackedValueAt<Bytes>(from, source);
            target = steps.Step(target, steps.Column);
        }
        // Restarting from the row's own first target keeps column steps out of the next row. With
        // n = 3 and one step of the map, row 1 starts at (1, 2), and its pixel x = 2 lands at (0,
        // 1).
        rowStart = steps.Step(rowStart, steps.Row);
    }
}

}  // namespace

void MapPermutation::Scatter(const PackedValues& from, std::span<std::uint32_t> to) const {
    const std::size_t count = std::size_t{steps_.N} * steps_.N;
    if (from.Size() != count || to.size() != count) {
        throw std::invalid_argument("the values do not fill an n x n picture");
    }
    switch (from.BytesPerValue()) {
        case 1:
            return ScatterPacked<1>(steps_, from.Data(), to);
        case 2:
            return ScatterPacked<2>(steps_, from.Data(), to);
        case 3:
            return ScatterPacked<3>(steps_, from.Data(), to);
        // Only width 4 arrives here, as PackedValues refuses widths outside 1 to 4.
        default:
            return ScatterPacked<4>(steps_, from.Data(), to);
    }
}

}  // namespace engine
