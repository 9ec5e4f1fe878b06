#pragma once

#include <cstdint>
#include <span>

#include "engine/permutation/ShearPermutation.h"

namespace formats {

// One way a picture goes from the file read to the files written: decoded and encoded again, or
// moved as it lies in its file's rows. Each call moves the picture on from where the last one
// left it, so frames follow each other without starting over.
class PictureRoad {
  public:
    virtual ~PictureRoad() = default;

    // The file of the picture moved on by `permutation`; it stays valid until the next call.
    // `threads` share the work where the road allows; the file is the same for any number.
    virtual std::span<const std::uint8_t> MoveOn(const engine::ShearPermutation& permutation,
                                                 unsigned threads) = 0;
};

}  // namespace formats
