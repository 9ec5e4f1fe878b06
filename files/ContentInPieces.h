#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "support/ByteBuffer.h"

namespace files {

// A file's content made while it is written: Size() bytes, handed over a piece at a time, each
// with its place in the file. A long content then never lies whole in memory, and its first
// pieces are on their way to the disk while the later ones are made.
class ContentInPieces {
  public:
    using PieceTaker = std::function<void(std::uint64_t offset, std::span<const std::uint8_t>)>;

    virtual ~ContentInPieces() = default;

    virtual std::uint64_t Size() const = 0;

    // Gives `take` every piece with its offset, together each of the Size() bytes once, in any
    // order (mostly from the start on); a piece need only stay valid until `take` returns. What
    // `take` throws ends the making and passes on. Called once.
    virtual void Produce(const PieceTaker& take) = 0;
};

// Content already whole in memory, as one piece.
class WholeContent final : public ContentInPieces {
  public:
    explicit WholeContent(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::uint64_t Size() const override { return bytes_.size(); }
    void Produce(const PieceTaker& take) override { take(0, bytes_); }

  private:
    std::span<const std::uint8_t> bytes_;
};

// Calls content.Produce(take), first making sure each piece lies within the announced size and,
// at the end, that the pieces add up to it; throws std::logic_error otherwise. What every writer
// of such content relies on.
void ProduceChecked(ContentInPieces& content, const ContentInPieces::PieceTaker& take);

// The whole content in one block, for a writer that needs all of it at once. Throws
// std::logic_error for a piece past the announced size or pieces that do not add up to it.
ByteBuffer CollectWhole(ContentInPieces& content);

}  // namespace files
