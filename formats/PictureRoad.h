#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "engine/permutation/ShearPermutation.h"
#include "files/ContentInPieces.h"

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

    // The same file as content made while it is written, for the picture's last move: the road
    // is done with after it. It stays valid as long as the road. By default the file is made
    // whole by MoveOn; a road that can make it in pieces saves the memory and the wait.
    virtual std::unique_ptr<files::ContentInPieces> MoveOnceMore(
        const engine::ShearPermutation& permutation, unsigned threads) {
        return std::make_unique<files::WholeContent>(MoveOn(permutation, threads));
    }
};

}  // namespace formats
