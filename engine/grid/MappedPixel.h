#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "engine/extended/Extended.h"
#include "support/TColor.h"

namespace engine {

// One record per picture pixel: where the pixel sits now and the colour it was loaded with.
// X and Y are 80-bit extended-precision values packed into 10 bytes each, so a record costs
// exactly 24 bytes.
struct TMappedPixel {
    Extended X;
    Extended Y;
    TColor Color;
};

static_assert(sizeof(TMappedPixel) == 24, "a record must cost exactly 24 bytes");

using ReadPixelFn = std::function<TColor(std::int32_t column, std::int32_t row)>;

// Fills `colours` with the colours of `columns` whole columns from `firstColumn` on, column after
// column, each from the top: the colour at (firstColumn + c, row) goes to colours[c * H + row].
using ReadColumnsFn =
    std::function<void(std::int32_t firstColumn, std::int32_t columns, std::span<TColor> colours)>;

}  // namespace engine
