/*
 * Lists row numbers in file order, so the n-th entry is the picture row that the n-th stored row
 * belongs to.
 */
#include "formats/gif/GifRows.h"

#include <numeric>

namespace gif::detail {

std::vector<std::uint32_t> StoredRowOrder(std::uint32_t height, bool interlaced) {
    std::vector<std::uint32_t> rows(height);
    if (!interlaced) {
        std::iota(rows.begin(), rows.end(), 0u);
        return rows;
    }
    struct Pass {
        std::uint32_t First;
        std::uint32_t Step;
    };
    // Height 5 gives 0, 4, 2, 1, 3; a pass starting at or beyond the height adds nothing.
    constexpr Pass kPasses[] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};
    std::size_t next = 0;
    for (const Pass& pass : kPasses) {
        for (std::uint32_t y = pass.First; y < height; y += pass.Step) {
            rows[next++] = y;
        }
    }
    return rows;
}

}  // namespace gif::detail
