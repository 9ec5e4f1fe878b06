#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Extended.h"
#include "TColor.h"

// One record per picture pixel: where the pixel sits now and the colour it was loaded with.
// X and Y are 80-bit extended-precision values packed into 10 bytes each, so a record costs
// exactly 24 bytes.
struct TMappedPixel {
    Extended X;
    Extended Y;
    TColor Color;
};

// W columns of H records, stored contiguously column by column. The cell at (column, row) belongs
// to the pixel that sat there when the picture was loaded; only its record's X and Y move.
class TPixelGrid {
public:
    TPixelGrid(std::int32_t width, std::int32_t height);

    std::int32_t Width() const { return width_; }
    std::int32_t Height() const { return height_; }

    TMappedPixel& Cell(std::int32_t column, std::int32_t row);
    const TMappedPixel& Cell(std::int32_t column, std::int32_t row) const;

private:
    std::int32_t width_;
    std::int32_t height_;
    std::vector<TMappedPixel> cells_;
};

using ReadPixelFn = std::function<TColor(std::int32_t column, std::int32_t row)>;

// Reads every pixel once, column by column, top to bottom. A failure of `read` or of memory
// propagates at once and no grid is returned.
std::unique_ptr<TPixelGrid> BuildPixelGrid(std::int32_t W, std::int32_t H, const ReadPixelFn& read);
