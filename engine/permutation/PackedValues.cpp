/*
 * Packs 32-bit values into 1 to 4 bytes each, lowest byte first, and unpacks them again. The
 * constructor and UnpackValues have to agree on that byte order, which PackedValueAt reads back.
 */
#include "engine/permutation/PackedValues.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace engine {

int BytesPerValue(std::uint16_t bitsPerPixel) {
    if (bitsPerPixel < 1 || bitsPerPixel > 32) {
        throw std::invalid_argument("no picture has " + std::to_string(bitsPerPixel) +
                                    " bits per pixel");
    }
    // Part bytes round up: 15 bits give 22 / 8 = 2 bytes, and 24 bits give 3.
    return bitsPerPixel <= 8 ? 1 : (bitsPerPixel + 7) / 8;
}

PackedValues::PackedValues(std::span<const std::uint32_t> values, int bytesPerValue,
                           std::vector<std::uint8_t> storage)
    : bytesPerValue_(bytesPerValue), bytes_(std::move(storage)) {
    if (bytesPerValue < 1 || bytesPerValue > 4) {
        throw std::invalid_argument("a packed value takes 1 to 4 bytes");
    }
    const auto width = static_cast<std::size_t>(bytesPerValue);
    // Resizing within the capacity of the storage handed over allocates nothing, and the loop
    // below overwrites every byte.
    bytes_.resize(values.size() * width);
    std::uint32_t allBits = 0;
    std::uint8_t* out = bytes_.data();
    for (std::uint32_t value : values) {
        // Gathering the bits of all values lets one test after the loop stand for a test on each
        // value.
        allBits |= value;
        for (std::size_t i = 0; i < width; ++i) {
            *out++ = static_cast<std::uint8_t>(value >> (8 * i));
        }
    }
    // Width 4 is left out first, since shifting a 32-bit value by 32 is undefined. At width 2 a
    // value of 65536 leaves 1 after the shift and is refused.
    if (bytesPerValue < 4 && (allBits >> (8 * bytesPerValue)) != 0) {
        throw std::invalid_argument("a stored value is wider than its picture's depth");
    }
}

namespace {

template <int Bytes>
void UnpackEach(const std::uint8_t* packed, std::span<std::uint32_t> values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        values[i] = PackedValueAt<Bytes>(packed, i);
    }
}

}  // namespace

void UnpackValues(const std::uint8_t* packed, int bytesPerValue, std::span<std::uint32_t> values) {
    switch (bytesPerValue) {
        case 1:
            return UnpackEach<1>(packed, values);
        case 2:
            return UnpackEach<2>(packed, values);
        case 3:
            return UnpackEach<3>(packed, values);
        case 4:
            return UnpackEach<4>(packed, values);
        default:
            throw std::invalid_argument("a packed value takes 1 to 4 bytes");
    }
}

}  // namespace engine
