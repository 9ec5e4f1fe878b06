#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "support/LittleEndian.h"

// A small file built byte by byte, little-endian, so each test shows the field it is about.
class ByteWriter {
  public:
    ByteWriter& U8(std::uint8_t value) {
        bytes_.push_back(value);
        return *this;
    }
    ByteWriter& U16(std::uint16_t value) {
        std::array<std::uint8_t, 2> field;
        little_endian::Put16(field, 0, value);
        return Push(field);
    }
    ByteWriter& U32(std::uint32_t value) {
        std::array<std::uint8_t, 4> field;
        little_endian::Put32(field, 0, value);
        return Push(field);
    }
    ByteWriter& I16(std::int16_t value) { return U16(static_cast<std::uint16_t>(value)); }
    ByteWriter& I32(std::int32_t value) { return U32(static_cast<std::uint32_t>(value)); }
    ByteWriter& Zeros(std::size_t count) {
        bytes_.insert(bytes_.end(), count, 0);
        return *this;
    }
    ByteWriter& Append(std::span<const std::uint8_t> bytes) {
        bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
        return *this;
    }
    std::size_t Size() const { return bytes_.size(); }
    std::vector<std::uint8_t> Bytes() const { return bytes_; }

  private:
    // Byte by byte: GCC 12 takes a range insert of a few bytes for an overflow.
    template <std::size_t Size>
    ByteWriter& Push(const std::array<std::uint8_t, Size>& field) {
        for (const std::uint8_t byte : field) {
            bytes_.push_back(byte);
        }
        return *this;
    }

    std::vector<std::uint8_t> bytes_;
};
