#include "engine/permutation/MapPermutation.h"

#include <stdexcept>

#include "engine/permutation/MapMatrix.h"

namespace engine {

MapPermutation::MapPermutation(std::uint32_t n, std::uint64_t count) : n_(n) {
    if (n == 0) {
        throw std::invalid_argument("a picture to scramble needs at least one pixel");
    }
    const TMapMatrix m = ToralMatrixPower(n, count);
    movesNothing_ = IsIdentityModulo(m, n);
    columnStep_ = {static_cast<std::uint32_t>(m.A), static_cast<std::uint32_t>(m.C)};
    rowStep_ = {static_cast<std::uint32_t>(m.B), static_cast<std::uint32_t>(m.D)};
    // The matrix has determinant 1, so its inverse is ((D, -B), (-C, A)).
    const auto negate = [n](std::uint32_t v) { return v == 0 ? 0 : n - v; };
    sourceColumnStep_ = {rowStep_.Y, negate(columnStep_.Y)};
    sourceRowStep_ = {negate(rowStep_.X), columnStep_.X};
}

template <int Bytes>
void MapPermutation::ScatterPacked(const std::uint8_t* from, std::span<std::uint32_t> to) const {
    const std::size_t side = n_;
    std::size_t source = 0;
    Place rowStart{0, 0};
    for (std::uint32_t y = 0; y < n_; ++y) {
        Place target = rowStart;
        for (std::uint32_t x = 0; x < n_; ++x, ++source) {
            to[std::size_t{target.Y} * side + target.X] = PackedValueAt<Bytes>(from, source);
            target = Step(target, columnStep_);
        }
        rowStart = Step(rowStart, rowStep_);
    }
}

void MapPermutation::Scatter(const PackedValues& from, std::span<std::uint32_t> to) const {
    const std::size_t count = std::size_t{n_} * n_;
    if (from.Size() != count || to.size() != count) {
        throw std::invalid_argument("the values do not fill an n x n picture");
    }
    switch (from.BytesPerValue()) {
        case 1:
            return ScatterPacked<1>(from.Data(), to);
        case 2:
            return ScatterPacked<2>(from.Data(), to);
        case 3:
            return ScatterPacked<3>(from.Data(), to);
        default:
            return ScatterPacked<4>(from.Data(), to);
    }
}

}  // namespace engine
