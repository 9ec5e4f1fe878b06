/*
 * Stands between a maker of pieces and their taker, so that wrong offsets or totals end in an
 * exception. CollectWhole copies through the same checks, which keep its memcpy inside the buffer.
 */
#include "files/ContentInPieces.h"

#include <cstring>
#include <stdexcept>

namespace files {

void ProduceChecked(ContentInPieces& content, const ContentInPieces::PieceTaker& take) {
    const std::uint64_t size = content.Size();
    std::uint64_t done = 0;
    content.Produce([&](std::uint64_t offset, std::span<const std::uint8_t> piece) {
        // The first test keeps size - offset from wrapping, and the subtraction avoids a sum of
        // offset and length that could overflow.
        if (offset > size || piece.size() > size - offset) {
            throw std::logic_error("a piece of a file lies past its announced size");
        }
        take(offset, piece);
        done += piece.size();
    });
    if (done != size) {
        throw std::logic_error("a file's pieces do not add up to its announced size");
    }
}

ByteBuffer CollectWhole(ContentInPieces& content) {
    ByteBuffer whole(content.Size());
    ProduceChecked(content, [&](std::uint64_t offset, std::span<const std::uint8_t> piece) {
        if (!piece.empty()) {  // an empty piece may have no bytes to point at
            std::memcpy(whole.Data() + offset, piece.data(), piece.size());
        }
    });
    return whole;
}

}  // namespace files
