#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/permutation/ShearStepper.h"

namespace engine {

// Walks every cycle of the map's step once, each from its first place in row order, so cycles
// come in the order of their starts and work along them begins near the top of the picture and
// moves down. One bit a pixel marks the places already walked. Cycles of at most `keepUpTo`
// places are kept in order as they are walked, so that a move can go along one again without
// stepping; the kept places take at most 8 bytes each of `keepUpTo`, not a table for the picture.
// The walk uses `stepper` as it goes, which must outlive it.
class ShearCycleWalk {
  public:
    explicit ShearCycleWalk(const ShearStepper& stepper, std::size_t keepUpTo = 0);

    // Walks the next cycle; false once every place has been walked.
    bool Next();

    ShearPlace Start() const { return start_; }
    std::uint64_t Length() const { return length_; }
    // The places of the cycle walked last, from its start, when it was short enough to keep;
    // empty otherwise. Valid until the next call of Next.
    std::span<const ShearPlace> Places() const {
        return kept_ ? std::span<const ShearPlace>(places_) : std::span<const ShearPlace>();
    }

  private:
    const ShearStepper& stepper_;
    std::size_t width_;
    std::size_t pixels_;
    std::size_t keepUpTo_;
    std::vector<std::uint64_t> walked_;
    std::size_t word_ = 0;
    ShearPlace start_;
    std::uint64_t length_ = 0;
    bool kept_ = false;
    std::vector<ShearPlace> places_;
};

}  // namespace engine

namespace engine {

// A cycle of more places than a move keeps, known by its start (its first place in row order,
// as a pixel index) and its length, which a move needs before it can go along the cycle again.
struct LongShearCycle {
    std::size_t Start = 0;
    std::uint64_t Length = 0;
};

// The cycles of the step, found by one walk and shared out into parts of about as many pixels
// each, so that threads can move them at once: part p holds the cycles whose starts lie in
// [PartBegin(p), PartBegin(p + 1)). One bit a pixel marks the starts (the walk's own bit a pixel
// is let go once it is done), and cycles longer than `keepUpTo` keep their lengths; a cycle up to
// that long is walked again by its move, which learns its length on the way.
class ShearCycleStarts {
  public:
    ShearCycleStarts(const ShearStepper& stepper, unsigned parts, std::size_t keepUpTo);

    unsigned Parts() const { return static_cast<unsigned>(partBegins_.size() - 1); }
    std::size_t PartBegin(unsigned part) const { return partBegins_[part]; }
    std::uint64_t PartPixels(unsigned part) const { return partPixels_[part]; }

    // The first start at `index` or after it, or `end` when there is none before `end`.
    std::size_t NextStart(std::size_t index, std::size_t end) const;
    // The long cycles in the order of their starts.
    std::span<const LongShearCycle> LongCycles() const { return longCycles_; }
    // The first long cycle whose start is `index` or after it.
    std::size_t FirstLongCycleFrom(std::size_t index) const;

  private:
    std::vector<std::uint64_t> starts_;
    std::vector<LongShearCycle> longCycles_;
    std::vector<std::size_t> partBegins_;
    std::vector<std::uint64_t> partPixels_;
};

}  // namespace engine
