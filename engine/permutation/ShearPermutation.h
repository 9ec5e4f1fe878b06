#pragma once

#include <cstdint>
#include <optional>

#include "engine/permutation/MapMatrix.h"
#include "engine/permutation/MapPermutation.h"
#include "engine/permutation/ShearKey.h"
#include "engine/permutation/ShearStepper.h"
#include "engine/permutation/StoredRows.h"

namespace engine {

enum class ShearDirection { Forward, Back };

// Moves the stored pixels of a W x H picture `count` steps of the map with `key`, forward or
// back, in one pass whose cost does not grow with the count (any count up to 2^64 - 1, exactly,
// without the period). A square goes by the count-th power of the map's matrix; any other picture
// along the cycles of the step, taking one bit a pixel on top of the two pictures.
class ShearPermutation {
  public:
    // Throws std::invalid_argument for an empty picture, a key out of range, or a picture that is
    // not square and has more than kLargestShearPicture pixels.
    ShearPermutation(std::uint32_t width, std::uint32_t height, ShearKey key, std::uint64_t count,
                     ShearDirection direction = ShearDirection::Forward);

    std::uint32_t Width() const { return width_; }
    std::uint32_t Height() const { return height_; }

    // True when the move is known to leave every pixel where it is, so that it can be skipped:
    // for a square whenever the count is a multiple of the period, for a single row or column
    // always, for other pictures only for a count of 0 (their period is not known without a
    // walk over the picture).
    bool KnownToMoveNothing() const { return knownToMoveNothing_; }

    // Puts every pixel of `from` in its new place in `to`: the source's pixel at (x, y) goes to
    // where `count` steps take (x, y) (or where `count` steps back do). Both are stored as a file
    // keeps them at `bitsPerPixel` (1, 2, 4, 8, 16, 24, 32, 48 or 64); in `to` the bits of a
    // row's last byte past its last pixel and the bytes after it up to `to.RowBytes` become
    // zero. The two must not overlap. Throws std::invalid_argument for another depth or output
    // rows too short for their pixels. `threads` share the work (but for a move along cycles of
    // pixels below 8 bits, which share their bytes); the result is the same for any number.
    void Move(ConstStoredRows from, StoredRows to, int bitsPerPixel, unsigned threads = 1) const;

    // True when the moved picture can be made a band of rows at a time (MovePlaces): a square's
    // pixels each come from a place worked out on its own.
    bool MovesByBands() const { return squareSource_.has_value(); }

    // The row of the moved picture at place `place` of the order MovePlaces fills them in at
    // `bitsPerPixel`: the rows one walk over the source fills together follow each other.
    std::uint32_t RowAt(std::uint32_t place, int bitsPerPixel) const;

    // Fills the rows of the moved picture at places [to.FirstRow, end) of that order, exactly as
    // Move fills them, the row at place m into `to.Row(m)`; so a file can be written while the
    // rest of it is being made. Throws std::logic_error unless MovesByBands(), and
    // std::invalid_argument for places past the picture's rows and what Move throws.
    void MovePlaces(ConstStoredRows from, StoredRows to, std::uint32_t end, int bitsPerPixel,
                    unsigned threads = 1) const;

  private:
    template <typename Pixels>
    void MoveWith(ConstStoredRows from, StoredRows to, unsigned threads) const;

    std::uint32_t width_;
    std::uint32_t height_;
    std::uint64_t count_;
    bool forward_;
    bool knownToMoveNothing_;
    // A square: where each pixel of the moved picture comes from.
    std::optional<TMapMatrix> squareSource_;
    // A square whose key is the cat map's: the same move by the cat map's own gather, which
    // reads whole runs of source pixels at once, at the depths it takes.
    std::optional<MapPermutation> catMap_;
    // Any other picture: the step, walked pixel by pixel.
    std::optional<ShearStepper> stepper_;
};

}  // namespace engine
