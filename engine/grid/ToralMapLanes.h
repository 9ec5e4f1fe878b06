#pragma once

// Square runs that move a block of records at a time in the vector unit. A large run is limited
// by the caller's scattered writes, and the processor keeps more of them in flight the fewer
// instructions and stores the records need in between: moved one at a time a record takes about
// ninety instructions and two stores, while eight records take three 64-byte loads, three 64-byte
// stores and a few instructions each.
//
// The same code is compiled for 4 lanes with AVX2 and for 8 lanes with AVX-512; ToralMap.h picks
// what the processor has. Every function here that takes or returns a vector must be always
// inlined: one compiled on its own would be built for the default target, which passes vectors
// in memory where the callers pass them in registers. The results are bit for bit those of MoveOne:
// a block holding a record that is not a whole position inside the grid is moved one record at a
// time instead.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "engine/grid/PixelGrid.h"
#include "engine/grid/ToralMapSquare.h"

namespace engine {

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TORVELLE_HAS_LANES 1
#else
#define TORVELLE_HAS_LANES 0
#endif

#if TORVELLE_HAS_LANES

#define TORVELLE_LANES_INLINE inline __attribute__((always_inline))

namespace toral_detail::lanes {

template <int Lanes>
struct TVectors;

template <>
struct TVectors<4> {
    typedef std::uint64_t Words __attribute__((vector_size(32)));
    typedef std::int64_t Signed __attribute__((vector_size(32)));
    typedef double Reals __attribute__((vector_size(32)));
    typedef std::uint32_t Halves __attribute__((vector_size(32)));
    typedef std::int32_t SignedHalves __attribute__((vector_size(32)));
};

template <>
struct TVectors<8> {
    typedef std::uint64_t Words __attribute__((vector_size(64)));
    typedef std::int64_t Signed __attribute__((vector_size(64)));
    typedef double Reals __attribute__((vector_size(64)));
    typedef std::uint32_t Halves __attribute__((vector_size(64)));
    typedef std::int32_t SignedHalves __attribute__((vector_size(64)));
};

// A block of records is 3 * Lanes 64-bit words; word 3k + f is word f of record k:
//   0: X's mantissa;
//   1: X's sign and exponent in the low 16 bits, then the low 48 bits of Y's mantissa;
//   2: the high 16 bits of Y's mantissa, Y's sign and exponent, then the colour.
// Split gathers each word of every record into one vector; Join is its inverse.
template <int Lanes>
struct TLayout;

template <>
struct TLayout<4> {
    using W = TVectors<4>::Words;

    static TORVELLE_LANES_INLINE void Split(W a, W b, W c, W& f0, W& f1, W& f2) {
        f0 = __builtin_shufflevector(__builtin_shufflevector(a, b, 0, 3, 6, 0), c, 0, 1, 2, 5);
        f1 = __builtin_shufflevector(__builtin_shufflevector(a, b, 1, 4, 7, 0), c, 0, 1, 2, 6);
        f2 = __builtin_shufflevector(__builtin_shufflevector(a, b, 2, 5, 0, 0), c, 0, 1, 4, 7);
    }

    static TORVELLE_LANES_INLINE void Join(W f0, W f1, W f2, W& a, W& b, W& c) {
        a = __builtin_shufflevector(__builtin_shufflevector(f0, f1, 0, 4, 0, 1), f2, 0, 1, 4, 3);
        b = __builtin_shufflevector(__builtin_shufflevector(f0, f1, 5, 0, 2, 6), f2, 0, 5, 2, 3);
        c = __builtin_shufflevector(__builtin_shufflevector(f0, f1, 0, 3, 7, 0), f2, 6, 1, 2, 7);
    }

    static TORVELLE_LANES_INLINE bool AllSet(W mask) {
        W folded = mask & __builtin_shufflevector(mask, mask, 2, 3, 0, 1);
        folded &= __builtin_shufflevector(folded, folded, 1, 0, 1, 0);
        return folded[0] != 0;
    }
};

template <>
struct TLayout<8> {
    using W = TVectors<8>::Words;

    static TORVELLE_LANES_INLINE void Split(W a, W b, W c, W& f0, W& f1, W& f2) {
        f0 = __builtin_shufflevector(__builtin_shufflevector(a, b, 0, 3, 6, 9, 12, 15, 0, 0), c, 0,
                                     1, 2, 3, 4, 5, 10, 13);
        f1 = __builtin_shufflevector(__builtin_shufflevector(a, b, 1, 4, 7, 10, 13, 0, 0, 0), c, 0,
                                     1, 2, 3, 4, 8, 11, 14);
        f2 = __builtin_shufflevector(__builtin_shufflevector(a, b, 2, 5, 8, 11, 14, 0, 0, 0), c, 0,
                                     1, 2, 3, 4, 9, 12, 15);
    }

    static TORVELLE_LANES_INLINE void Join(W f0, W f1, W f2, W& a, W& b, W& c) {
        a = __builtin_shufflevector(__builtin_shufflevector(f0, f1, 0, 8, 0, 1, 9, 0, 2, 10), f2, 0,
                                    1, 8, 3, 4, 9, 6, 7);
        b = __builtin_shufflevector(__builtin_shufflevector(f0, f1, 0, 3, 11, 0, 4, 12, 0, 5), f2,
                                    10, 1, 2, 11, 4, 5, 12, 7);
        c = __builtin_shufflevector(__builtin_shufflevector(f0, f1, 13, 0, 6, 14, 0, 7, 15, 0), f2,
                                    0, 13, 2, 3, 14, 5, 6, 15);
    }

    static TORVELLE_LANES_INLINE bool AllSet(W mask) {
        W folded = mask & __builtin_shufflevector(mask, mask, 4, 5, 6, 7, 0, 1, 2, 3);
        folded &= __builtin_shufflevector(folded, folded, 2, 3, 0, 1, 2, 3, 0, 1);
        folded &= __builtin_shufflevector(folded, folded, 1, 0, 1, 0, 1, 0, 1, 0);
        return folded[0] != 0;
    }
};

inline constexpr std::uint64_t kLow32 = 0xFFFFFFFF;
inline constexpr std::uint64_t kTwoTo52Bits = 0x4330000000000000;  // 2^52 as a double
inline constexpr std::int64_t kExtendedBias = 16383;
inline constexpr std::int64_t kDoubleBias = 1023;

// Everything a block needs from the run, as scalars that the vector operations broadcast.
struct TLaneStep {
    explicit TLaneStep(const TSquareStep& step)
        : N(static_cast<std::uint64_t>(step.N)),
          A(step.Matrix.A),
          B(step.Matrix.B),
          C(step.Matrix.C),
          D(step.Matrix.D),
          RealA(static_cast<double>(A)),
          RealB(static_cast<double>(B)),
          RealC(static_cast<double>(C)),
          RealD(static_cast<double>(D)),
          Inverse(1.0 / static_cast<double>(N)) {}

    std::uint64_t N, A, B, C, D;
    double RealA, RealB, RealC, RealD, Inverse;
};

template <int Lanes>
struct TBlock {
    using W = typename TVectors<Lanes>::Words;
    using S = typename TVectors<Lanes>::Signed;
    using R = typename TVectors<Lanes>::Reals;
    using H = typename TVectors<Lanes>::Halves;
    using SH = typename TVectors<Lanes>::SignedHalves;
    using Layout = TLayout<Lanes>;

    static TORVELLE_LANES_INLINE W Load(const unsigned char* bytes) {
        W words;
        std::memcpy(&words, bytes, sizeof words);
        return words;
    }

    static TORVELLE_LANES_INLINE void Store(unsigned char* bytes, W words) {
        std::memcpy(bytes, &words, sizeof words);
    }

    static TORVELLE_LANES_INLINE W Select(W mask, W yes, W no) {
        return (yes & mask) | (no & ~mask);
    }

    // Exact for whole numbers below 2^52: with the exponent of 2^52 the fraction is the number.
    static TORVELLE_LANES_INLINE R ToReals(W value) {
        return __builtin_bit_cast(R, value | kTwoTo52Bits) - 0x1p52;
    }

    // The whole numbers below `limit` (at most 2^31) that the lanes hold, with a mask of the
    // lanes that hold one; the others decode to 0. Mirrors Extended::ToWholeBelow.
    static TORVELLE_LANES_INLINE W Decode(W mantissa, W signAndExponent, std::uint64_t limit,
                                          W& valid) {
        // Below 2^16, so signed comparisons are exact. Powers above 30 (ToWholeBelow allows up to
        // 62) give 2^31 or more, past any limit here; ruling them out first keeps shifts below 64.
        const S power = __builtin_bit_cast(S, signAndExponent) - kExtendedBias;
        const W small = (W)(power >= 0) & (W)(power <= 30);
        const W shift = Select(small, (W)(63 - power), W{} + 63);
        const W value = mantissa >> shift;
        const W whole = small & (W)((value << shift) == mantissa) &
                        (W)(__builtin_bit_cast(S, mantissa) < 0) &
                        (W)(__builtin_bit_cast(S, value) < static_cast<std::int64_t>(limit));
        const W zero = (W)((mantissa | signAndExponent) == 0);
        valid = whole | zero;
        return value & whole;
    }

    // The encoding of whole numbers below 2^31. As doubles they are exact, and a double's
    // exponent and fraction are the extended value's with another bias and a hidden leading bit.
    static TORVELLE_LANES_INLINE void Encode(W value, W& mantissa, W& signAndExponent) {
        const W bits = __builtin_bit_cast(W, ToReals(value));
        const W nonzero = (W)(value != 0);
        mantissa = ((bits << 11) | (std::uint64_t{1} << 63)) & nonzero;
        signAndExponent =
            ((bits >> 52) + static_cast<std::uint64_t>(kExtendedBias - kDoubleBias)) & nonzero;
    }

    // (a x + b y) mod n for x, y, a, b < n < 2^31. The quotient is estimated in doubles: every
    // rounding is relative, 2^-51 in all, and the quotient is below 2^32, so the estimate is
    // within 2^-19 of it. Rounded, it is the true quotient or one more, which leaves a remainder
    // in [-n, n). That fits in 32 bits, so the products and the difference are taken modulo 2^32
    // in the low halves of the lanes, where the processor multiplies in one instruction; the high
    // halves hold zeros throughout.
    static TORVELLE_LANES_INLINE W Combine(W x, W y, std::uint64_t a, std::uint64_t b, double realA,
                                           double realB, const TLaneStep& step) {
        const R estimate = (ToReals(x) * realA + ToReals(y) * realB) * step.Inverse + 0x1p52;
        const W quotient = (__builtin_bit_cast(W, estimate) - kTwoTo52Bits) & kLow32;
        const H wrapped = __builtin_bit_cast(H, x) * static_cast<std::uint32_t>(a) +
                          __builtin_bit_cast(H, y) * static_cast<std::uint32_t>(b) -
                          __builtin_bit_cast(H, quotient) * static_cast<std::uint32_t>(step.N);
        const SH remainder = __builtin_bit_cast(SH, wrapped);
        return __builtin_bit_cast(
            W, remainder + ((remainder < 0) & static_cast<std::int32_t>(step.N)));
    }

    // Puts back the records after the one whose painting failed, so that a failure leaves the
    // grid as moving one record at a time would: the failing record stored, the rest unmoved.
    static TORVELLE_LANES_INLINE void RestoreAfter(TMappedPixel* records, int failed, W a, W b,
                                                   W c) {
        unsigned char old[3 * sizeof(W)];
        Store(old, a);
        Store(old + sizeof(W), b);
        Store(old + 2 * sizeof(W), c);
        const std::size_t from = static_cast<std::size_t>(failed + 1) * sizeof(TMappedPixel);
        std::memcpy(reinterpret_cast<unsigned char*>(records) + from, old + from,
                    sizeof old - from);
    }

    // Moves, stores and paints Lanes records in order; false, with nothing changed or painted,
    // when one of them is not a whole position inside the grid.
    template <class Write>
    static TORVELLE_LANES_INLINE bool Move(TMappedPixel* records, const TLaneStep& step,
                                           Write& write) {
        static_assert(sizeof(TMappedPixel) * Lanes == 3 * sizeof(W));
        unsigned char* bytes = reinterpret_cast<unsigned char*>(records);
        const W a = Load(bytes);
        const W b = Load(bytes + sizeof(W));
        const W c = Load(bytes + 2 * sizeof(W));
        W f0, f1, f2;
        Layout::Split(a, b, c, f0, f1, f2);
        W validX, validY;
        const W x = Decode(f0, f1 & 0xFFFF, step.N, validX);
        const W y = Decode((f1 >> 16) | (f2 << 48), (f2 >> 16) & 0xFFFF, step.N, validY);
        if (!Layout::AllSet(validX & validY)) {
            return false;
        }
        const W newX = Combine(x, y, step.A, step.B, step.RealA, step.RealB, step);
        const W newY = Combine(x, y, step.C, step.D, step.RealC, step.RealD, step);
        W mantissaX, exponentX, mantissaY, exponentY;
        Encode(newX, mantissaX, exponentX);
        Encode(newY, mantissaY, exponentY);
        const W colours = f2 >> 32;
        W newA, newB, newC;
        Layout::Join(mantissaX, exponentX | (mantissaY << 16),
                     (mantissaY >> 48) | (exponentY << 16) | (colours << 32), newA, newB, newC);
        Store(bytes, newA);
        Store(bytes + sizeof(W), newB);
        Store(bytes + 2 * sizeof(W), newC);
        int k = 0;
        try {
            for (; k < Lanes; ++k) {
                write(static_cast<std::int32_t>(newX[k]), static_cast<std::int32_t>(newY[k]),
                      static_cast<TColor>(colours[k]));
            }
        } catch (...) {
            RestoreAfter(records, k, a, b, c);
            throw;
        }
        return true;
    }
};

// RunSquareOneByOne, a block of Lanes records at a time within each column.
template <int Lanes, class Write, class ColumnDone>
TORVELLE_LANES_INLINE void RunSquareInBlocks(std::span<TMappedPixel> records, std::int32_t rows,
                                             std::int32_t n, std::int32_t count, Write& write,
                                             ColumnDone& columnDone) {
    const TSquareStep step(n, count);
    const TLaneStep laneStep(step);
    TMappedPixel* record = records.data();
    const std::size_t columns = records.size() / static_cast<std::size_t>(rows);
    for (std::size_t column = 0; column < columns; ++column) {
        std::int32_t row = 0;
        for (; row + Lanes <= rows; row += Lanes, record += Lanes) {
            for (std::uintptr_t line = 0; line < Lanes * sizeof(TMappedPixel); line += 64) {
                PrefetchForWriting(record, kPrefetchBytes + line);
            }
            if (!TBlock<Lanes>::Move(record, laneStep, write)) {
                for (int k = 0; k < Lanes; ++k) {
                    MoveOne(record[k], step, write);
                }
            }
        }
        for (; row < rows; ++row, ++record) {
            MoveOne(*record, step, write);
        }
        columnDone();
    }
}

}  // namespace toral_detail::lanes

namespace toral_detail {

// Callers check the processor first (FastestSquarePath in ToralMap.h).
template <class Write, class ColumnDone>
__attribute__((target("avx2,fma,bmi,bmi2"))) void RunSquareFourLanes(
    std::span<TMappedPixel> records, std::int32_t rows, std::int32_t n, std::int32_t count,
    Write& write, ColumnDone& columnDone) {
    lanes::RunSquareInBlocks<4>(records, rows, n, count, write, columnDone);
}

template <class Write, class ColumnDone>
__attribute__((target("avx512f,avx512dq,avx512vl,avx512bw,avx2,fma,bmi,bmi2"))) void
RunSquareEightLanes(std::span<TMappedPixel> records, std::int32_t rows, std::int32_t n,
                    std::int32_t count, Write& write, ColumnDone& columnDone) {
    lanes::RunSquareInBlocks<8>(records, rows, n, count, write, columnDone);
}

}  // namespace toral_detail

#undef TORVELLE_LANES_INLINE

#endif  // TORVELLE_HAS_LANES

}  // namespace engine
