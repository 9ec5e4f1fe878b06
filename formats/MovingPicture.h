#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/permutation/ShearPermutation.h"
#include "formats/PictureFile.h"
#include "formats/PictureFormat.h"
#include "formats/PictureRoad.h"

namespace formats {

// A picture on its way into files of one format, moved as many times as asked, each
// result a whole file in memory. It takes the straightest road there is: a file whose pixels lie
// in plain rows and that stays in its format has them moved from row to row, decoding nothing;
// any other is decoded once, converted once when the format changes, then moved and encoded for
// each file. Either road writes the same bytes.
class MovingPicture {
  public:
    // Throws the reader's errors named after the file.
    MovingPicture(PictureFile file, const PictureFormat& format);

    const PictureFormat& Format() const { return *format_; }

    // Why the format cannot hold the picture without changing a pixel, or "" when it can: known
    // before any pixel moves.
    const std::string& WhyNotHeld() const { return whyNotHeld_; }

    // What the conversion into the format leaves out of the picture, each a sentence for the user
    // (Conversion::Losses); empty when nothing is lost.
    const std::vector<std::string>& Losses() const { return losses_; }

    // The file of the picture moved on by `permutation` from where the last call left it (from the
    // picture as read, the first time), in the format; it stays valid until the next call.
    // `threads` share the work where the road allows; the file is the same for any number.
    // Throws EInvalidGraphic with WhyNotHeld's reason when there is one, and the writer's errors.
    std::span<const std::uint8_t> MoveOn(const engine::ShearPermutation& permutation,
                                         unsigned threads = 1);

    // MoveOn's file for the picture's last move, as content made while it is written (so a
    // large file need not be whole in memory); valid as long as the picture, which cannot move
    // on after it (std::logic_error). The same errors as MoveOn, from here or from the making.
    std::unique_ptr<files::ContentInPieces> MoveOnceMore(
        const engine::ShearPermutation& permutation, unsigned threads = 1);

  private:
    PictureRoad& Road();

    const PictureFormat* format_;
    std::string whyNotHeld_;
    std::vector<std::string> losses_;
    std::unique_ptr<PictureRoad> road_;
    bool movedForTheLastTime_ = false;
};

}  // namespace formats
