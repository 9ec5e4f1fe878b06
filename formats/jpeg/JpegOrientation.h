#pragma once

#include <cstdint>

// Turning a stored picture upright by its EXIF orientation, one decoded row at a time, so the
// upright picture is the only one held whole.
namespace jpeg::detail {

// Whether the orientation turns the picture a quarter (5 to 8): its upright sides are the stored
// ones swapped.
bool SwapsSides(int orientation);

// Where the stored pixels go in the upright picture: the stored pixel (x, y) is upright pixel
// number First + x * AlongRow + y * DownRows, counted from the top left, row by row.
struct Placement {
    std::int64_t First = 0;
    std::int64_t AlongRow = 1;
    std::int64_t DownRows = 0;
};

// For an orientation from 1 to 8, as EXIF defines them (1: as stored; 2: mirrored left to right;
// 3: turned half round; 4: mirrored top to bottom; 5: mirrored about the top-left diagonal;
// 6: stored turned a quarter anticlockwise, so turned a quarter clockwise to stand upright;
// 7: mirrored about the other diagonal; 8: the opposite of 6).
Placement PlacementOf(int orientation, std::uint32_t storedWidth, std::uint32_t storedHeight);

// Copies the stored row `y`, `storedWidth` pixels of `bytesPerPixel` bytes, to its places in
// `upright`.
void PlaceRow(const std::uint8_t* row, std::uint32_t storedWidth, std::uint32_t y,
              const Placement& placement, int bytesPerPixel, std::uint8_t* upright);

}  // namespace jpeg::detail
