#pragma once

// Moving records on an n x n grid one at a time, kept in a header so that the caller's callbacks
// are inlined into the loop: a call per pixel costs stores that the caller's scattered writes need.
// The block-wise vector version in ToralMapLanes.h falls back on these pieces.

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "engine/extended/WideMultiply.h"
#include "engine/grid/CallbackRef.h"
#include "engine/grid/PixelGrid.h"
#include "engine/permutation/MapMatrix.h"
#include "support/Prefetch.h"

namespace engine {

#if defined(__GNUC__)
#define TORVELLE_ALWAYS_INLINE inline __attribute__((always_inline))
#else
#define TORVELLE_ALWAYS_INLINE inline
#endif

namespace toral_detail {

// A run streams through the records while the caller scatters colours all over the picture;
// under that load the hardware prefetcher falls behind, so the run asks for records this far
// ahead itself.
inline constexpr std::uintptr_t kPrefetchBytes = 64 * sizeof(TMappedPixel);

// Address arithmetic in integers: the address may lie past the end of the grid, which a
// prefetch tolerates but pointer arithmetic does not. Always inlined: the compiler sees no effect
// in a prefetch, so a call it declines to inline (into the vector paths, built for another
// target) would be dropped.
TORVELLE_ALWAYS_INLINE void PrefetchForWriting(const TMappedPixel* record,
                                               std::uintptr_t distance) {
    FetchForWriting(
        reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(record) + distance));
}

// Remainders modulo a fixed n below 2^31 by Barrett reduction: one wide multiplication instead
// of a division, which dominates the cost of a pixel otherwise.
class TModulus {
  public:
    explicit TModulus(std::uint64_t n) : n_(n), reciprocal_(UINT64_MAX / n) {}

    // For a < 2^63 the estimated quotient is at most one short, so one correction suffices.
    std::uint64_t Reduce(std::uint64_t a) const {
        const std::uint64_t quotient = HighProduct(a, reciprocal_);
        const std::uint64_t remainder = a - quotient * n_;
        return remainder >= n_ ? remainder - n_ : remainder;
    }

  private:
    std::uint64_t n_;
    std::uint64_t reciprocal_;
};

// Writes both packed positions, 20 bytes, with one 16-byte and one 4-byte store built in
// registers: fewer stores per pixel leave more room in the store buffer for the caller's
// scattered writes, which dominate the cost of a run.
inline void StorePositions(TMappedPixel& record, std::uint64_t x, std::uint64_t y) {
    static_assert(offsetof(TMappedPixel, X) == 0 && offsetof(TMappedPixel, Y) == 10);
    const Extended::TBits newX = Extended::WholeBits(x);
    const Extended::TBits newY = Extended::WholeBits(y);
    const std::uint64_t middle = newX.SignAndExponent | (newY.Mantissa << 16);
    const std::uint32_t tail = static_cast<std::uint32_t>(newY.Mantissa >> 48) |
                               (static_cast<std::uint32_t>(newY.SignAndExponent) << 16);
    unsigned char* bytes = reinterpret_cast<unsigned char*>(&record);
#if defined(__SSE2__)
    _mm_storeu_si128(
        reinterpret_cast<__m128i*>(bytes),
        _mm_set_epi64x(static_cast<long long>(middle), static_cast<long long>(newX.Mantissa)));
#else
    // Other 64-bit processors store the pair of words in one instruction too.
    const std::uint64_t head[2] = {newX.Mantissa, middle};
    std::memcpy(bytes, head, sizeof head);
#endif
    std::memcpy(bytes + 16, &tail, sizeof tail);
}

// The step-by-step floating-point walk, exactly as the map is defined. Used for records whose
// position is not a whole number inside the grid, which the integer paths cannot represent.
void MoveStepByStep(TMappedPixel& record, std::int32_t W, std::int32_t H, std::int32_t count,
                    TCallbackRef<void(std::int32_t, std::int32_t, TColor)> write);

// The matrix that moves a pixel by `count` steps on an n x n grid; the identity for count <= 0.
TMapMatrix SquareRunMatrix(std::int32_t n, std::int32_t count);

// Everything a square run computes once: the count-th power of the matrix moves every pixel in
// one step, so the cost does not depend on the count.
struct TSquareStep {
    TSquareStep(std::int32_t n, std::int32_t count)
        : N(n),
          Count(count),
          Matrix(SquareRunMatrix(n, count)),
          Mod(static_cast<std::uint64_t>(n)) {}

    std::int32_t N;
    std::int32_t Count;
    TMapMatrix Matrix;
    TModulus Mod;
};

template <class Write>
inline void MoveOne(TMappedPixel& record, const TSquareStep& step, Write& write) {
    const std::uint64_t n = static_cast<std::uint64_t>(step.N);
    std::uint64_t x = 0;
    std::uint64_t y = 0;
    if (record.X.ToWholeBelow(n, x) && record.Y.ToWholeBelow(n, y)) {
        // Entries and coordinates are below 2^31, so each sum stays below 2^63.
        const TMapMatrix& m = step.Matrix;
        const std::uint64_t newX = step.Mod.Reduce(m.A * x + m.B * y);
        const std::uint64_t newY = step.Mod.Reduce(m.C * x + m.D * y);
        StorePositions(record, newX, newY);
        write(static_cast<std::int32_t>(newX), static_cast<std::int32_t>(newY), record.Color);
    } else {
        MoveStepByStep(record, step.N, step.N, step.Count,
                       TCallbackRef<void(std::int32_t, std::int32_t, TColor)>(write));
    }
}

// `records` holds whole columns of `rows` records each, moved on an n x n grid in order, one
// record at a time; `columnDone` follows each column.
template <class Write, class ColumnDone>
void RunSquareOneByOne(std::span<TMappedPixel> records, std::int32_t rows, std::int32_t n,
                       std::int32_t count, Write& write, ColumnDone& columnDone) {
    const TSquareStep step(n, count);
    TMappedPixel* record = records.data();
    const std::size_t columns = records.size() / static_cast<std::size_t>(rows);
    for (std::size_t column = 0; column < columns; ++column) {
        for (std::int32_t row = 0; row < rows; ++row, ++record) {
            PrefetchForWriting(record, kPrefetchBytes);
            MoveOne(*record, step, write);
        }
        columnDone();
    }
}

}  // namespace toral_detail

}  // namespace engine
