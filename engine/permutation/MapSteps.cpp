#include "engine/permutation/MapSteps.h"

namespace engine {

namespace {

std::uint32_t Narrow(std::uint64_t entry) {
    return static_cast<std::uint32_t>(entry);
}

}  // namespace

MapSteps::MapSteps(std::uint32_t n, const TMapMatrix& m)
    : N(n), Column{Narrow(m.A), Narrow(m.C)}, Row{Narrow(m.B), Narrow(m.D)} {
    // The matrix has determinant 1, so its inverse is ((D, -B), (-C, A)).
    const auto negate = [n](std::uint32_t v) { return v == 0 ? 0 : n - v; };
    SourceColumn = {Row.Y, negate(Column.Y)};
    SourceRow = {negate(Row.X), Column.X};
}

MapPlace MapSteps::Times(MapPlace step, std::uint64_t times) const {
    return {static_cast<std::uint32_t>(step.X * (times % N) % N),
            static_cast<std::uint32_t>(step.Y * (times % N) % N)};
}

}  // namespace engine
