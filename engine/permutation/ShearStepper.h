#pragma once

#include <cstdint>
#include <vector>

#include "engine/permutation/ShearKey.h"

namespace engine {

// The largest picture the map walks pixel by pixel, as large as any picture file may be.
inline constexpr std::uint64_t kLargestShearPicture = std::uint64_t{1} << 28;

// The map's step on a W x H picture at the cost of two table reads and two compares: the shift
// of each row (A y mod W) and of each column (B x mod H) are worked out once, so a step needs no
// product and no division. A table costs 4 bytes for each row (or column) it covers, which on a
// picture only a few pixels wide (or high) would outweigh the picture itself; there the shift is
// worked out at each step instead. So the tables never take more than half a bit a pixel each.
class ShearStepper {
  public:
    // Throws std::invalid_argument for an empty picture, one of more than kLargestShearPicture
    // pixels, or a key out of range.
    ShearStepper(std::uint32_t width, std::uint32_t height, ShearKey key);

    std::uint32_t Width() const { return width_; }
    std::uint32_t Height() const { return height_; }

    ShearPlace Forward(ShearPlace from) const {
        const std::uint32_t x = Wrap(from.X + RowShift(from.Y), width_);
        return {x, Wrap(from.Y + ColumnShift(x), height_)};
    }

    ShearPlace Back(ShearPlace from) const {
        const std::uint32_t y = Unwrap(from.Y, ColumnShift(from.X), height_);
        return {Unwrap(from.X, RowShift(y), width_), y};
    }

  private:
    // A table of one entry for each of `count` places is kept when the other side is at least
    // this long: 4 bytes shared by that many pixels.
    static constexpr std::uint32_t kSideForTable = 64;

    std::uint32_t RowShift(std::uint32_t y) const {
        return rowShift_.empty() ? static_cast<std::uint32_t>(a_ * y % width_) : rowShift_[y];
    }
    std::uint32_t ColumnShift(std::uint32_t x) const {
        return columnShift_.empty() ? static_cast<std::uint32_t>(b_ * x % height_)
                                    : columnShift_[x];
    }
    // Both sides stay below 2^28, so a sum of two places never overflows.
    static std::uint32_t Wrap(std::uint32_t sum, std::uint32_t side) {
        return sum >= side ? sum - side : sum;
    }
    static std::uint32_t Unwrap(std::uint32_t place, std::uint32_t shift, std::uint32_t side) {
        return place >= shift ? place - shift : place + side - shift;
    }

    std::uint32_t width_;
    std::uint32_t height_;
    std::uint64_t a_;                         // A mod W: times a row below 2^28, still below 2^56
    std::uint64_t b_;                         // B mod H
    std::vector<std::uint32_t> rowShift_;     // A y mod W for each row y, or empty
    std::vector<std::uint32_t> columnShift_;  // B x mod H for each column x, or empty
};

}  // namespace engine
