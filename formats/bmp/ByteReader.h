#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "formats/bmp/BmpErrors.h"

namespace bmp::detail {

// Little-endian reads from one region of a file. Every read is checked against the region's end,
// so a short file ends in ETruncated naming the region, never in a read past the buffer.
class ByteReader {
  public:
    ByteReader(std::span<const std::uint8_t> bytes, std::string region)
        : bytes_(bytes), region_(std::move(region)) {}

    std::uint8_t U8() {
        Require(1);
        return bytes_[position_++];
    }
    std::uint16_t U16() {
        Require(2);
        const auto value =
            static_cast<std::uint16_t>(bytes_[position_] | bytes_[position_ + 1] << 8);
        position_ += 2;
        return value;
    }
    std::uint32_t U32() {
        Require(4);
        const std::uint32_t value = static_cast<std::uint32_t>(bytes_[position_]) |
                                    static_cast<std::uint32_t>(bytes_[position_ + 1]) << 8 |
                                    static_cast<std::uint32_t>(bytes_[position_ + 2]) << 16 |
                                    static_cast<std::uint32_t>(bytes_[position_ + 3]) << 24;
        position_ += 4;
        return value;
    }
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    void Skip(std::size_t count) {
        Require(count);
        position_ += count;
    }

    std::size_t Position() const { return position_; }
    std::size_t Remaining() const { return bytes_.size() - position_; }
    bool AtEnd() const { return position_ == bytes_.size(); }

  private:
    void Require(std::size_t count) const {
        if (count > Remaining()) {
            throw ETruncated("The BMP file is cut short: it ends inside the " + region_ + ".");
        }
    }

    std::span<const std::uint8_t> bytes_;
    std::string region_;
    std::size_t position_ = 0;
};

}  // namespace bmp::detail
