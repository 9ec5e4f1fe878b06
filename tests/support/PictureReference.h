#pragma once

#include <cstdint>
#include <vector>

// The picture after `count` single steps of (x, y) -> ((x + y) mod n, (x + 2y) mod n), one step
// at a time over values stored row by row from the top: slow and plain, the reference that every
// way of moving whole pictures is compared with.
inline std::vector<std::uint32_t> StepByStep(std::vector<std::uint32_t> values, std::uint32_t n,
                                             std::uint64_t count) {
    std::vector<std::uint32_t> next(values.size());
    for (std::uint64_t step = 0; step < count; ++step) {
        for (std::uint64_t y = 0; y < n; ++y) {
            for (std::uint64_t x = 0; x < n; ++x) {
                next[((x + 2 * y) % n) * n + (x + y) % n] = values[y * n + x];
            }
        }
        values.swap(next);
    }
    return values;
}
