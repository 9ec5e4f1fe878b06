#include "files/ContentInPieces.h"

#include <cstring>
#include <stdexcept>

namespace files {

ByteBuffer CollectWhole(ContentInPieces& content) {
    ByteBuffer whole(content.Size());
    std::size_t done = 0;
    content.Produce([&](std::span<const std::uint8_t> piece) {
        if (piece.size() > whole.Size() - done) {
            throw std::logic_error("a file's pieces are longer than its announced size");
        }
        std::memcpy(whole.Data() + done, piece.data(), piece.size());
        done += piece.size();
    });
    if (done != whole.Size()) {
        throw std::logic_error("a file's pieces are shorter than its announced size");
    }
    return whole;
}

}  // namespace files
