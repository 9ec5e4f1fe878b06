#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace engine {

// A picture's stored values packed into as few bytes each as its depth needs: a 24-bit picture's
// values take 3 bytes here against 4 in the decoded image, which keeps a scrambled copy within 7
// bytes per pixel while the original values are let go.
class PackedValues {
  public:
    // Packs into `storage`, reusing its memory when it is large enough. Throws
    // std::invalid_argument when a value does not fit in `bytesPerValue` bytes (1 to 4).
    PackedValues(std::span<const std::uint32_t> values, int bytesPerValue,
                 std::vector<std::uint8_t> storage = {});

    int BytesPerValue() const { return bytesPerValue_; }
    std::size_t Size() const { return bytes_.size() / static_cast<std::size_t>(bytesPerValue_); }
    const std::uint8_t* Data() const { return bytes_.data(); }

  private:
    int bytesPerValue_;
    std::vector<std::uint8_t> bytes_;
};

// The bytes one stored value needs at this depth: 1 for palette pictures, 2, 3 or 4 otherwise.
int BytesPerValue(std::uint16_t bitsPerPixel);

// values[i] = value i of `packed`, whose values take `bytesPerValue` bytes (1 to 4) each, as
// PackedValues stores them. Throws std::invalid_argument for another width.
void UnpackValues(const std::uint8_t* packed, int bytesPerValue, std::span<std::uint32_t> values);

// Value `index` of `packed`, stored little-endian in `Bytes` bytes.
template <int Bytes>
std::uint32_t PackedValueAt(const std::uint8_t* packed, std::size_t index) {
    const std::uint8_t* p = packed + index * Bytes;
    std::uint32_t value = 0;
    for (int i = 0; i < Bytes; ++i) {
        value |= static_cast<std::uint32_t>(p[i]) << (8 * i);
    }
    return value;
}

}  // namespace engine
