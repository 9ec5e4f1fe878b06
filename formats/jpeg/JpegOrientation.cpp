/*
 * Describes each orientation by a starting pixel and two signed steps, which PlacementOf works out
 * once per picture and PlaceRow applies to each row. `upright` must already have room for the
 * whole picture; rows write to separate places, so their order does not matter.
 */
#include "formats/jpeg/JpegOrientation.h"

#include <cstddef>
#include <cstring>

namespace jpeg::detail {

bool SwapsSides(int orientation) {
    return orientation >= 5 && orientation <= 8;
}

Placement PlacementOf(int orientation, std::uint32_t storedWidth, std::uint32_t storedHeight) {
    const std::int64_t w = storedWidth;
    const std::int64_t h = storedHeight;
    // In 5 to 8 an upright row is as long as a stored column (h pixels).
    switch (orientation) {
        case 2:
            return {w - 1, -1, w};
        case 3:
            return {w * h - 1, -1, -w};
        case 4:
            return {(h - 1) * w, 1, -w};
        case 5:
            // Stored 3 x 2, this gives {1, 2, -1}: pixel (0, 0) goes to 1, the top right of the 2
            // x 3 upright picture, and (2, 1) to 1 + 4 - 1 = 4, its bottom left.
            return {0, h, 1};
        case 6:
            return {h - 1, h, -1};
        case 7:
            return {w * h - 1, -h, -1};
        case 8:
            return {(w - 1) * h, -h, 1};
        default:
            return {0, 1, w};
    }
}

void PlaceRow(const std::uint8_t* row, std::uint32_t storedWidth, std::uint32_t y,
              const Placement& placement, int bytesPerPixel, std::uint8_t* upright) {
    const auto bytes = static_cast<std::size_t>(bytesPerPixel);
    std::int64_t pixel = placement.First + std::int64_t{y} * placement.DownRows;
    for (std::uint32_t x = 0; x < storedWidth; ++x, pixel += placement.AlongRow) {
        std::memcpy(upright + static_cast<std::size_t>(pixel) * bytes, row + x * bytes, bytes);
    }
}

}  // namespace jpeg::detail
