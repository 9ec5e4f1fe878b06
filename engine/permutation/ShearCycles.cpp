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
        const auto bit = static_cast<std::size_t>(std::countr_one(walked_[word_]));
        const std::size_t index = word_ * 64 + bit;
        if (bit == 64) {
            continue;
        }
        if (index >= pixels_) {
            break;
        }
        start_ = {static_cast<std::uint32_t>(index % width_),
                  static_cast<std::uint32_t>(index / width_)};
        places_.clear();
        kept_ = keepUpTo_ > 0;
        length_ = 0;
        ShearPlace place = start_;
        do {
            const std::size_t at = std::size_t{place.Y} * width_ + place.X;
            walked_[at / 64] |= std::uint64_t{1} << (at % 64);
            if (kept_) {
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
