#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// Little-endian fields of the icon and metafile headers. Callers check that the field lies inside
// the bytes before reading it.
namespace little_endian {

inline std::uint16_t U16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

inline std::int16_t I16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::int16_t>(U16(bytes, at));
}

inline std::uint32_t U32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint32_t>(U16(bytes, at)) |
           (static_cast<std::uint32_t>(U16(bytes, at + 2)) << 16);
}

inline std::int32_t I32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::int32_t>(U32(bytes, at));
}

}  // namespace little_endian
