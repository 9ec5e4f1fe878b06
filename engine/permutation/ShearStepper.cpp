/*
 * Prepares a stepper for one picture and key: sizes and key are checked, the key is reduced by the
 * sides, and the shift tables are filled. A table left empty is the sign by which RowShift and
 * ColumnShift work out each shift themselves.
 */
#include "engine/permutation/ShearStepper.h"

#include <stdexcept>
#include <string>

namespace engine {

namespace {

// factor * i mod side for every i below count, by sums: no product can overflow.
std::vector<std::uint32_t> Shifts(std::uint64_t factor, std::uint32_t count, std::uint32_t side) {
    const auto step = static_cast<std::uint32_t>(factor % side);
    std::vector<std::uint32_t> shifts(count);
    std::uint32_t shift = 0;
    for (std::uint32_t& entry : shifts) {
        entry = shift;
        shift += step;
        // Both terms are below side, so one subtraction is enough: side 10 and step 7 give 0, 7,
        // 4, 1.
        shift = shift >= side ? shift - side : shift;
    }
    return shifts;
}

}  // namespace

ShearStepper::ShearStepper(std::uint32_t width, std::uint32_t height, ShearKey key)
    : width_(width), height_(height), a_(0), b_(0) {
    if (width == 0 || height == 0) {
        throw std::invalid_argument("the map needs a picture of at least one pixel");
    }
    if (std::uint64_t{width} * height > kLargestShearPicture) {
        throw std::invalid_argument("a picture of " + std::to_string(width) + " x " +
                                    std::to_string(height) + " pixels is larger than the " +
                                    std::to_string(kLargestShearPicture) + " pixels the map walks");
    }
    CheckShearKey(key);
    a_ = key.A % width;
    b_ = key.B % height;
    // On a 1000 x 10 picture this keeps 10 row shifts, while the 1000 column shifts are left out
    // below.
    if (width >= kSideForTable) {
        rowShift_ = Shifts(a_, height, width);
    }
    if (height >= kSideForTable) {
        columnShift_ = Shifts(b_, width, height);
    }
}

}  // namespace engine
