#pragma once

#include <cstdint>

// The most pixels a decoded picture may have, whatever its format: no real picture comes near it,
// and it keeps a lying header from allocating gigabytes.
inline constexpr std::uint64_t kMaxPicturePixels = std::uint64_t{1} << 28;
