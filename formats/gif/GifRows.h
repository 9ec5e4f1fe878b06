#pragma once

#include <cstdint>
#include <vector>

namespace gif::detail {

// The rows of a picture `height` rows high in the order its file holds them: top to bottom, or
// for an interlaced picture in four passes, every eighth row from the first, every eighth from
// the fifth, every fourth from the third and every second from the second.
std::vector<std::uint32_t> StoredRowOrder(std::uint32_t height, bool interlaced);

}  // namespace gif::detail
