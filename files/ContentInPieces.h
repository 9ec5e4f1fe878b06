#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "support/ByteBuffer.h"

namespace files {

// A file's content made while it is written: Size() bytes, handed over in order a piece at a
// time. A long content then never lies whole in memory, and its first pieces are on their way to
// the disk while the later ones are made.
class ContentInPieces {
  public:
    using PieceTaker = std::function<void(std::span<const std::uint8_t>)>;

    virtual ~ContentInPieces() = default;

    virtual std::uint64_t Size() const = 0;

    // Gives `take` every piece, in order, together Size() bytes; a piece need only stay valid
    // until `take` returns. What `take` throws ends the making and passes on. Called once.
    virtual void Produce(const PieceTaker& take) = 0;
};

// Content already whole in memory, as one piece.
class WholeContent final : public ContentInPieces {
  public:
    explicit WholeContent(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::uint64_t Size() const override { return bytes_.size(); }
    void Produce(const PieceTaker& take) override { take(bytes_); }

  private:
    std::span<const std::uint8_t> bytes_;
};

// The whole content in one block, for a writer that needs all of it at once. Throws
// std::logic_error when the pieces do not add up to the announced size.
ByteBuffer CollectWhole(ContentInPieces& content);

}  // namespace files
