#pragma once

#include <cstdint>
#include <vector>

#include "engine/permutation/ShearKey.h"

namespace engine {

// The largest picture the map walks pixel by pixel, as large as any picture file may be.
inline constexpr std::uint64_t kLargestShearPicture = std::uint64_t{1} << 28;

// The map's step on a W x H picture at the cost of two table reads and two compares: the shift
// of each row (A y mod W) and of each column (B x mod H) are worked out once, so a step needs no
// product and no division. The tables take 4 (W + H) bytes.
class ShearStepper {
  public:
    // Throws std::invalid_argument for an empty picture, one of more than kLargestShearPicture
    // pixels, or a key out of range.
    ShearStepper(std::uint32_t width, std::uint32_t height, ShearKey key);

    std::uint32_t Width() const { return width_; }
    std::uint32_t Height() const { return height_; }

    ShearPlace Forward(ShearPlace from) const {
        const std::uint32_t x = Wrap(from.X + rowShift_[from.Y], width_);
        return {x, Wrap(from.Y + columnShift_[x], height_)};
    }

    ShearPlace Back(ShearPlace from) const {
        const std::uint32_t y = Unwrap(from.Y, columnShift_[from.X], height_);
        return {Unwrap(from.X, rowShift_[y], width_), y};
    }

  private:
    // Both sides stay below 2^28, so a sum of two places never overflows.
    static std::uint32_t Wrap(std::uint32_t sum, std::uint32_t side) {
        return sum >= side ? sum - side : sum;
    }
    static std::uint32_t Unwrap(std::uint32_t place, std::uint32_t shift, std::uint32_t side) {
        return place >= shift ? place - shift : place + side - shift;
    }

    std::uint32_t width_;
    std::uint32_t height_;
    std::vector<std::uint32_t> rowShift_;     // A y mod W for each row y
    std::vector<std::uint32_t> columnShift_;  // B x mod H for each column x
};

}  // namespace engine
