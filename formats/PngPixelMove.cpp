#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/permutation/PackedValues.h"
#include "formats/PictureMove.h"

namespace formats {
namespace {

// Bytes [first, first + width) of every pixel, as one value each (little-endian).
std::vector<std::uint32_t> PlaneValues(const png::Image& image, int first, int width) {
    const auto stride = static_cast<std::size_t>(png::BytesPerPixel(image));
    const std::size_t pixels = image.Pixels.size() / stride;
    std::vector<std::uint32_t> values(pixels);
    const std::uint8_t* pixel = image.Pixels.data() + first;
    for (std::size_t i = 0; i < pixels; ++i, pixel += stride) {
        std::uint32_t value = 0;
        for (int b = 0; b < width; ++b) {
            value |= std::uint32_t{pixel[b]} << (8 * b);
        }
        values[i] = value;
    }
    return values;
}

void StorePlane(png::Image& image, int first, int width, const std::vector<std::uint32_t>& moved) {
    const auto stride = static_cast<std::size_t>(png::BytesPerPixel(image));
    std::uint8_t* pixel = image.Pixels.data() + first;
    for (std::uint32_t value : moved) {
        for (int b = 0; b < width; ++b) {
            pixel[b] = static_cast<std::uint8_t>(value >> (8 * b));
        }
        pixel += stride;
    }
}

}  // namespace

void MovePixels(png::Image& image, const engine::MapPermutation& permutation,
                std::vector<std::uint8_t> scratch) {
    const std::size_t side = permutation.Side();
    const int stride = png::BytesPerPixel(image);
    if (image.Width != side || image.Height != side ||
        image.Pixels.size() != side * side * static_cast<std::size_t>(stride)) {
        throw std::invalid_argument("the picture is not " + std::to_string(side) + " x " +
                                    std::to_string(side));
    }
    if (permutation.MovesNothing()) {
        return;
    }
    for (int first = 0; first < stride; first += 4) {
        const int width = std::min(4, stride - first);
        std::vector<std::uint8_t> storage = std::move(scratch);
        std::vector<std::uint32_t> values = PlaneValues(image, first, width);
        const engine::PackedValues packed(values, width, std::move(storage));
        values.assign(packed.Size(), 0);
        permutation.Scatter(packed, values);
        StorePlane(image, first, width, values);
    }
}

}  // namespace formats
