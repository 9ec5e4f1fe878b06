#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/permutation/ShearStepper.h"

namespace engine {

// Calls visit(start, length) once for every cycle of the map's step, `start` being the cycle's
// first place in row order and `length` its number of places; cycles come in the order of their
// starts, so work along them begins near the top of the picture and moves down. The only memory
// taken is one bit a pixel to mark the places already walked.
template <typename Visit>
void ForEachShearCycle(const ShearStepper& stepper, Visit&& visit) {
    const std::size_t width = stepper.Width();
    const std::size_t pixels = width * stepper.Height();
    std::vector<std::uint64_t> walked((pixels + 63) / 64, 0);
    const auto mark = [&walked, width](ShearPlace place) {
        const std::size_t index = std::size_t{place.Y} * width + place.X;
        walked[index / 64] |= std::uint64_t{1} << (index % 64);
    };
    for (std::size_t word = 0; word < walked.size(); ++word) {
        for (;;) {
            const auto bit = static_cast<std::size_t>(std::countr_one(walked[word]));
            const std::size_t index = word * 64 + bit;
            if (bit == 64 || index >= pixels) {
                break;
            }
            const ShearPlace start{static_cast<std::uint32_t>(index % width),
                                   static_cast<std::uint32_t>(index / width)};
            std::uint64_t length = 0;
            ShearPlace place = start;
            do {
                mark(place);
                place = stepper.Forward(place);
                ++length;
            } while (place != start);
            visit(start, length);
        }
    }
}

}  // namespace engine
