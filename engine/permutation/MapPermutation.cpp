/*
 * Builds a permutation from a step count: the matrix is raised once, in MatrixFor, and the private
 * constructor derives both the steps and the moves-nothing flag from that one result.
 */
#include "engine/permutation/MapPermutation.h"

#include <stdexcept>

namespace engine {

namespace {

TMapMatrix MatrixFor(std::uint32_t n, std::uint64_t count) {
    if (n == 0) {
        throw std::invalid_argument("a picture to scramble needs at least one pixel");
    }
    return ToralMatrixPower(n, count);
}

}  // namespace

MapPermutation::MapPermutation(std::uint32_t n, std::uint64_t count)
    : MapPermutation(n, MatrixFor(n, count)) {}

MapPermutation::MapPermutation(std::uint32_t n, const TMapMatrix& m)
    : steps_(n, m), movesNothing_(IsIdentityModulo(m, n)) {}

}  // namespace engine
