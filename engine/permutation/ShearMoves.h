#pragma once

// The three ways ShearPermutation moves a picture, one template per pixel type. Each writes every
// pixel of the destination once and reads the source only.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/permutation/MapMatrix.h"
#include "engine/permutation/ShearCycles.h"
#include "engine/permutation/ShearPipeline.h"
#include "engine/permutation/ShearStepper.h"
#include "engine/permutation/StoredRows.h"

namespace engine::shear_moves {

// (a + b) mod n for a, b below n, without a division.
inline std::uint32_t AddModulo(std::uint32_t a, std::uint64_t b, std::uint32_t n) {
    const std::uint32_t rest = n - static_cast<std::uint32_t>(b);
    return a >= rest ? a - rest : a + static_cast<std::uint32_t>(b);
}

// (factor * by) mod n, without overflow for any 64-bit factor.
inline std::uint32_t TimesModulo(std::uint64_t factor, std::uint32_t by, std::uint32_t n) {
    __extension__ typedef unsigned __int128 Wide;
    return static_cast<std::uint32_t>(Wide{factor} * by % n);
}

// A square, rows [first, end) of the destination: its pixel (x, y) comes from the source's
// (A x + B y, C x + D y) mod n, with `source` the matrix that undoes the move. Destination rows
// are written in order, each pixel with two sums from the one before it.
template <typename Pixels>
void GatherSquare(ConstStoredRows from, StoredRows to, std::uint32_t n, const TMapMatrix& source,
                  std::uint32_t first, std::uint32_t end) {
    ShearPlace rowStart{TimesModulo(source.B, first, n), TimesModulo(source.D, first, n)};
    for (std::uint32_t y = first; y < end; ++y) {
        ShearPlace place = rowStart;
        std::uint32_t x = 0;
        CopyFetchingAhead<Pixels>(from, to, n, [&] {
            const PixelCopy copy{place, {x++, y}};
            place = {AddModulo(place.X, source.A, n), AddModulo(place.Y, source.C, n)};
            return copy;
        });
        rowStart = {AddModulo(rowStart.X, source.B, n), AddModulo(rowStart.Y, source.D, n)};
    }
}

// Pixels whose sources are worked out together: each source takes a chain of steps, each step
// waiting for the one before it, and several chains side by side keep the processor busy.
inline constexpr std::uint32_t kSourcesTogether = 8;

// Any picture, for a few steps, rows [first, end) of the destination: the source of each
// destination pixel is found by stepping from it `steps` times the other way (back for a move
// forward). The destination is written in row order.
template <typename Pixels>
void GatherByStepping(ConstStoredRows from, StoredRows to, const ShearStepper& stepper,
                      std::uint64_t steps, bool forward, std::uint32_t first, std::uint32_t end) {
    const std::uint32_t width = stepper.Width();
    for (std::uint32_t y = first; y < end; ++y) {
        std::array<ShearPlace, kSourcesTogether> sources;
        std::uint32_t x = 0;
        CopyFetchingAhead<Pixels>(from, to, width, [&] {
            const std::uint32_t slot = x % kSourcesTogether;
            if (slot == 0) {
                for (std::uint32_t i = 0; i < kSourcesTogether; ++i) {
                    sources[i] = {std::min(x + i, width - 1), y};
                }
                for (std::uint64_t step = 0; step < steps; ++step) {
                    for (ShearPlace& source : sources) {
                        source = forward ? stepper.Back(source) : stepper.Forward(source);
                    }
                }
            }
            return PixelCopy{sources[slot], {x++, y}};
        });
    }
}

// The longest cycle whose places a move keeps to go along it again: 32 KB of places, which stay
// in the nearest cache while the cycle's pixels are moved.
inline constexpr std::size_t kKeptCycle = 4096;

// Any picture, any count, the cycles of one part of `starts`: along each cycle of the step, of
// length L, `count` steps are count mod L steps. A cycle short enough is walked once and its
// places kept (in `kept`, which has room for kKeptCycle of them); the pixels then go from each
// kept place to the one count mod L further on. A longer cycle, whose length `starts` knows, is
// walked from its start and from count mod L steps on, in lockstep. Either way a pixel costs one
// or three steps whatever the count, and the copies run on from one cycle to the next so that
// their memory is fetched ahead across cycles too.
template <typename Pixels>
void MoveAlongCycles(ConstStoredRows from, StoredRows to, const ShearStepper& stepper,
                     const ShearCycleStarts& starts, unsigned part, std::uint64_t count,
                     bool forward, std::vector<ShearPlace>& kept) {
    const std::size_t width = stepper.Width();
    const std::size_t end = starts.PartBegin(part + 1);
    std::size_t nextStart = starts.NextStart(starts.PartBegin(part), end);
    std::size_t longCycle = starts.FirstLongCycleFrom(starts.PartBegin(part));
    const std::span<const LongShearCycle> longCycles = starts.LongCycles();
    bool keeping = false;
    std::uint64_t length = 0;
    std::uint64_t left = 0;
    std::uint64_t at = 0;
    std::uint64_t aheadAt = 0;
    ShearPlace place;
    ShearPlace ahead;
    const auto nextCycle = [&] {
        const std::size_t start = nextStart;
        nextStart = starts.NextStart(start + 1, end);
        place = ahead = {static_cast<std::uint32_t>(start % width),
                         static_cast<std::uint32_t>(start / width)};
        keeping = longCycle == longCycles.size() || longCycles[longCycle].Start != start;
        if (keeping) {
            kept.clear();
            do {
                kept.push_back(ahead);
                ahead = stepper.Forward(ahead);
            } while (ahead != place);
            length = kept.size();
        } else {
            length = longCycles[longCycle++].Length;
        }
        left = length;
        at = 0;
        aheadAt = count % length;
        if (!keeping) {
            for (std::uint64_t i = aheadAt; i > 0; --i) {
                ahead = stepper.Forward(ahead);
            }
        }
    };
    CopyFetchingAhead<Pixels>(from, to, starts.PartPixels(part), [&] {
        if (left == 0) {
            nextCycle();
        }
        --left;
        ShearPlace now = place;
        ShearPlace later = ahead;
        if (keeping) {
            now = kept[at++];
            later = kept[aheadAt];
            aheadAt = aheadAt + 1 == length ? 0 : aheadAt + 1;
        } else {
            place = stepper.Forward(place);
            ahead = stepper.Forward(ahead);
        }
        return forward ? PixelCopy{now, later} : PixelCopy{later, now};
    });
}

}  // namespace engine::shear_moves
