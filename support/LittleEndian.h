#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

// Little-endian fields, the byte order of every header the program reads or writes besides PNG's.
namespace little_endian {

// Fields at a known place. Callers check that the field lies inside the bytes first.

inline std::uint16_t U16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

inline std::int16_t I16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::int16_t>(U16(bytes, at));
}

inline std::uint32_t U24(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint32_t>(U16(bytes, at)) |
           (static_cast<std::uint32_t>(bytes[at + 2]) << 16);
}

inline std::uint32_t U32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint32_t>(U16(bytes, at)) |
           (static_cast<std::uint32_t>(U16(bytes, at + 2)) << 16);
}

inline std::int32_t I32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::int32_t>(U32(bytes, at));
}

inline void Put16(std::span<std::uint8_t> bytes, std::size_t at, std::uint16_t value) {
    bytes[at] = static_cast<std::uint8_t>(value);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

inline void Put32(std::span<std::uint8_t> bytes, std::size_t at, std::uint32_t value) {
    Put16(bytes, at, static_cast<std::uint16_t>(value));
    Put16(bytes, at + 2, static_cast<std::uint16_t>(value >> 16));
}

// Fields one after another, each checked against the end of the bytes: one that would run past
// it calls `cutShort`, which must throw, instead of reading outside them.
template <class CutShort>
class Reader {
  public:
    Reader(std::span<const std::uint8_t> bytes, CutShort cutShort = {})
        : bytes_(bytes), cutShort_(std::move(cutShort)) {}

    std::uint8_t U8() { return bytes_[Take(1)]; }
    std::uint16_t U16() { return little_endian::U16(bytes_, Take(2)); }
    std::uint32_t U32() { return little_endian::U32(bytes_, Take(4)); }
    std::int32_t I32() { return little_endian::I32(bytes_, Take(4)); }
    void Skip(std::size_t count) { Take(count); }

    std::size_t Position() const { return position_; }
    std::size_t Remaining() const { return bytes_.size() - position_; }
    bool AtEnd() const { return position_ == bytes_.size(); }

  private:
    // Where the next `count` bytes start, once they are known to be there.
    std::size_t Take(std::size_t count) {
        if (count > Remaining()) {
            cutShort_();
        }
        const std::size_t at = position_;
        position_ += count;
        return at;
    }

    std::span<const std::uint8_t> bytes_;
    CutShort cutShort_;
    std::size_t position_ = 0;
};

// Fields one after another into bytes set aside for them: one that would run past their end
// calls `overrun`, which must throw, instead of writing outside them.
template <class Overrun>
class Writer {
  public:
    Writer(std::span<std::uint8_t> bytes, Overrun overrun = {})
        : bytes_(bytes), overrun_(std::move(overrun)) {}

    void U8(std::uint8_t value) { bytes_[Take(1)] = value; }
    void U16(std::uint16_t value) { Put16(bytes_, Take(2), value); }
    void U32(std::uint32_t value) { Put32(bytes_, Take(4), value); }
    void I32(std::int32_t value) { U32(static_cast<std::uint32_t>(value)); }
    void Zeros(std::size_t count) {
        const std::size_t at = Take(count);
        std::fill_n(bytes_.begin() + static_cast<std::ptrdiff_t>(at), count, std::uint8_t{0});
    }

    std::size_t Position() const { return position_; }

  private:
    std::size_t Take(std::size_t count) {
        if (count > bytes_.size() - position_) {
            overrun_();
        }
        const std::size_t at = position_;
        position_ += count;
        return at;
    }

    std::span<std::uint8_t> bytes_;
    Overrun overrun_;
    std::size_t position_ = 0;
};

}  // namespace little_endian
