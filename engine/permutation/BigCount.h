#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// An unsigned whole number of any size, for the period of a rectangle: the least common multiple
// of its cycle lengths can pass 2^64 and must still be printed exactly. Only what building that
// number from prime powers and printing it need.
class BigCount {
  public:
    explicit BigCount(std::uint64_t value = 0);

    void MultiplyBy(std::uint32_t factor);

    // The number in decimal digits, without leading zeros ("0" for zero).
    std::string ToDecimal() const;

    // The number when it fits in 64 bits, nothing otherwise.
    std::optional<std::uint64_t> ToUint64() const;

    bool operator==(const BigCount&) const = default;

  private:
    // Base 2^32 digits, least significant first, with no zero at the top (none at all for zero).
    std::vector<std::uint32_t> limbs_;
};

}  // namespace engine
