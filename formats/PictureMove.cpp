#include "formats/PictureMove.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/permutation/PackedValues.h"

namespace formats {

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

}  // namespace formats
