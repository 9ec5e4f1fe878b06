#include "files/ContentInPieces.h"

#include <cstring>
#include <stdexcept>

namespace files {

ByteBuffer CollectWhole(ContentInPieces& content) {
    ByteBuffer whole(content.Size());
    std::size_t done = 0;
    content.Produce([&](std::uint64_t offset, std::span<const std::uint8_t> piece) {
        if (offset > whole.Size() || piece.size() > whole.Size() - offset) {
            throw std::logic_error("a piece of a file lies past its announced size");
        }
        if (!piece.empty()) {  // an empty piece may have no bytes to point at
            std::memcpy(whole.Data() + offset, piece.data(), piece.size());
        }
        done += piece.size();
    });
    if (done != whole.Size()) {
        throw std::logic_error("a file's pieces do not add up to its announced size");
    }
    return whole;
}

}  // namespace files
