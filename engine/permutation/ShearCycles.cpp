/*
 * Finds the cycles of the stepper's map with a bitmap of walked places. ShearCycleWalk scans for
 * the lowest unwalked place and follows Forward from there until it returns. ShearCycleStarts runs
 * that walk once, records the starts as bits, and cuts them into ranges by pixels walked, which
 * its lookups then search.
 */
#include "engine/permutation/ShearCycles.h"

#include <algorithm>
#include <bit>

namespace engine {

ShearCycleWalk::ShearCycleWalk(const ShearStepper& stepper, std::size_t keepUpTo)
    : stepper_(stepper),
      width_(stepper.Width()),
      pixels_(std::size_t{stepper.Width()} * stepper.Height()),
      keepUpTo_(std::min(keepUpTo, pixels_)),
      walked_((pixels_ + 63) / 64, 0) {
    places_.reserve(keepUpTo_);
}

bool ShearCycleWalk::Next() {
    for (; word_ < walked_.size(); ++word_) {
        // The count of low set bits is the position of the first unwalked place: a word ending in
        // 0111 gives bit 3, so in word 1 the index is 67.
        const auto bit = static_cast<std::size_t>(std::countr_one(walked_[word_]));
        const std::size_t index = word_ * 64 + bit;
        if (bit == 64) {
            continue;
        }
        // Bits past the last pixel are never set, so they turn up as unwalked: 100 pixels leave
        // bits 100 to 127 of two words.
        if (index >= pixels_) {
            break;
        }
        start_ = {static_cast<std::uint32_t>(index % width_),
                  static_cast<std::uint32_t>(index / width_)};
        places_.clear();
        kept_ = keepUpTo_ > 0;
        length_ = 0;
        ShearPlace place = start_;
        // Ending relies on Forward being one-to-one, so that the path closes at its start; a place
        // that maps to itself gives length 1.
        do {
            const std::size_t at = std::size_t{place.Y} * width_ + place.X;
            walked_[at / 64] |= std::uint64_t{1} << (at % 64);
            if (kept_) {
                // Reached only when one more place follows a full list, so a cycle of exactly
                // keepUpTo_ places stays kept.
                if (places_.size() == keepUpTo_) {
                    kept_ = false;
                } else {
                    places_.push_back(place);
                }
            }
            place = stepper_.Forward(place);
            ++length_;
        } while (place != start_);
        return true;
    }
    word_ = walked_.size();
    return false;
}

}  // namespace engine

namespace engine {

ShearCycleStarts::ShearCycleStarts(const ShearStepper& stepper, unsigned parts,
                                   std::size_t keepUpTo) {
    const std::size_t width = stepper.Width();
    const std::size_t pixels = width * stepper.Height();
    parts = std::max(parts, 1u);
    starts_.assign((pixels + 63) / 64, 0);
    partBegins_.push_back(0);
    partPixels_.push_back(0);
    std::uint64_t walkedPixels = 0;
    for (ShearCycleWalk cycles(stepper); cycles.Next();) {
        const std::size_t start = std::size_t{cycles.Start().Y} * width + cycles.Start().X;
        // A part is closed once it holds its share; the cycle that passes the share starts the
        // next one.
        if (partBegins_.size() < parts && walkedPixels * parts >= pixels * partBegins_.size()) {
            // With 100 pixels and 4 parts, the second part opens at the first cycle after 25
            // pixels are walked. Long cycles can leave fewer parts than asked for.
            partBegins_.push_back(start);
            partPixels_.push_back(0);
        }
        starts_[start / 64] |= std::uint64_t{1} << (start % 64);
        if (cycles.Length() > keepUpTo) {
            longCycles_.push_back({start, cycles.Length()});
        }
        partPixels_.back() += cycles.Length();
        walkedPixels += cycles.Length();
    }
    // The closing bound gives the last part an end, so partBegins_ holds one entry more than
    // partPixels_.
    partBegins_.push_back(pixels);
}

std::size_t ShearCycleStarts::NextStart(std::size_t index, std::size_t end) const {
    while (index < end) {
        // The shift drops starts before index, so the trailing zeros count forward from it: at
        // index 70, three zeros mean start 73. The word may also hold starts past end, hence the
        // cap.
        const std::uint64_t word = starts_[index / 64] >> (index % 64);
        if (word != 0) {
            return std::min(index + static_cast<std::size_t>(std::countr_zero(word)), end);
        }
        index = (index / 64 + 1) * 64;
    }
    return end;
}

// Binary search works because the walk yields starts in rising order; with no such cycle the
// result is the number of long cycles.
std::size_t ShearCycleStarts::FirstLongCycleFrom(std::size_t index) const {
    return static_cast<std::size_t>(
        std::lower_bound(
            longCycles_.begin(), longCycles_.end(), index,
            [](const LongShearCycle& cycle, std::size_t at) { return cycle.Start < at; }) -
        longCycles_.begin());
}

}  // namespace engine
