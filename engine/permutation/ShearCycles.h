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
