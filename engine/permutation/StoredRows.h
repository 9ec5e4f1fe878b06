#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

// A picture's rows as a file stores them: row y (top row first) starts `Stride` bytes after row
// y - 1, negative when the file keeps the bottom row first. Within a row pixels come left to
// right; below 8 bits a pixel, the leftmost in a byte takes its high bits.
struct ConstStoredRows {
    const std::uint8_t* Top = nullptr;
    std::ptrdiff_t Stride = 0;

    const std::uint8_t* Row(std::uint32_t y) const {
        return Top + static_cast<std::ptrdiff_t>(y) * Stride;
    }
};

// The same, to be written, with the bytes each row takes, padding included. A band of a
// picture's rows holds rows from `FirstRow` on, the first of them at `Top`.
struct StoredRows {
    std::uint8_t* Top = nullptr;
    std::ptrdiff_t Stride = 0;
    std::size_t RowBytes = 0;
    std::uint32_t FirstRow = 0;

    std::uint8_t* Row(std::uint32_t y) const {
        return Top + (static_cast<std::ptrdiff_t>(y) - FirstRow) * Stride;
    }
};

}  // namespace engine
