#include "formats/PictureMove.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/permutation/PackedValues.h"

void MovePixels(bmp::Image& image, const engine::MapPermutation& permutation,
                std::vector<std::uint8_t> scratch) {
    const std::size_t side = permutation.Side();
    if (image.Values.size() != side * side) {
        throw std::invalid_argument("the picture is not " + std::to_string(side) + " x " +
                                    std::to_string(side));
    }
    if (permutation.MovesNothing()) {
        return;
    }
    const engine::PackedValues packed(image.Values, engine::BytesPerValue(image.BitsPerPixel),
                                      std::move(scratch));
    std::vector<std::uint32_t>().swap(image.Values);
    image.Values.resize(packed.Size());
    permutation.Scatter(packed, image.Values);
}

void MovePicture(StoredPicture& picture, const engine::MapPermutation& permutation,
                 std::vector<std::uint8_t> scratch) {
    std::visit([&](auto& image) { MovePixels(image, permutation, std::move(scratch)); }, picture);
}
