#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>

#include "formats/bmp/BmpErrors.h"
#include "support/LittleEndian.h"

namespace bmp::detail {

// A file that ends inside `region` is reported as cut short there.
class CutShortInside {
  public:
    explicit CutShortInside(std::string region) : region_(std::move(region)) {}
    [[noreturn]] void operator()() const {
        throw ETruncated("The BMP file is cut short: it ends inside the " + region_ + ".");
    }

  private:
    std::string region_;
};

// Little-endian reads from one region of a file. Every read is checked against the region's end,
// so a short file ends in ETruncated naming the region, never in a read past the buffer.
class ByteReader : public little_endian::Reader<CutShortInside> {
  public:
    ByteReader(std::span<const std::uint8_t> bytes, std::string region)
        : Reader(bytes, CutShortInside(std::move(region))) {}
};

}  // namespace bmp::detail
