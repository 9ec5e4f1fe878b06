#include <algorithm>
#include <array>
#include <cstring>
#include <thread>

#include "formats/bmp/BmpMovedRows.h"
#include "support/ByteBuffer.h"

namespace formats::bmp_entry {
namespace {

// About this many bytes of rows a band: enough that a band's write is one long request to the
// disk, little enough that two bands stay in the processors' caches beside the source.
constexpr std::size_t kBandBytes = std::size_t{2} << 20;

class MovedRowsInBands final : public files::ContentInPieces {
  public:
    MovedRowsInBands(std::span<const std::uint8_t> file, const bmp::FileRows& rows,
                     const engine::ShearPermutation& permutation, unsigned threads)
        : file_(file),
          rows_(rows),
          permutation_(permutation),
          threads_(threads),
          height_(static_cast<std::uint32_t>(rows.Picture.Height)),
          bandRows_(static_cast<std::uint32_t>(
              std::clamp<std::size_t>(kBandBytes / rows.RowBytes, 1, height_))) {}

    std::uint64_t Size() const override { return file_.size(); }

    void Produce(const PieceTaker& take) override {
        const auto pixelsAt = static_cast<std::size_t>(rows_.Pixels.data() - file_.data());
        take(file_.first(pixelsAt));
        std::array<ByteBuffer, 2> bands{ByteBuffer(std::size_t{bandRows_} * rows_.RowBytes),
                                        ByteBuffer(std::size_t{bandRows_} * rows_.RowBytes)};
        const std::uint32_t count = (height_ + bandRows_ - 1) / bandRows_;
        Fill(bands[0], 0);
        for (std::uint32_t band = 0; band < count; ++band) {
            // The next band is made while this one is written; joined before either goes on.
            std::jthread next;
            if (band + 1 < count) {
                next = std::jthread([&, band] { Fill(bands[(band + 1) % 2], band + 1); });
            }
            take(bands[band % 2].Bytes().first(Bytes(band)));
        }
        take(file_.subspan(pixelsAt + rows_.Pixels.size()));
    }

  private:
    // The stored rows [first, end) of band `band`, in the order the file keeps them.
    std::uint32_t FirstStored(std::uint32_t band) const { return band * bandRows_; }
    std::uint32_t EndStored(std::uint32_t band) const {
        return std::min(height_, (band + 1) * bandRows_);
    }

    // The band's bytes in the file: the last row's padding may be missing.
    std::size_t Bytes(std::uint32_t band) const {
        const std::size_t start = std::size_t{FirstStored(band)} * rows_.RowBytes;
        return std::min(std::size_t{EndStored(band)} * rows_.RowBytes, rows_.Pixels.size()) - start;
    }

    // Fills `out` with band `band` of the moved file: the rows read (for their padding), then the
    // moved pixels over them.
    void Fill(ByteBuffer& out, std::uint32_t band) const {
        const std::uint32_t first = FirstStored(band);
        const std::uint32_t end = EndStored(band);
        const std::size_t pixelBytes = PixelBytesOf(rows_);
        if (pixelBytes != rows_.RowBytes) {
            std::memcpy(out.Data(), rows_.Pixels.data() + std::size_t{first} * rows_.RowBytes,
                        Bytes(band));
        }
        // Stored rows [first, end) are the picture's from its top, or from its bottom up.
        engine::StoredRows to{out.Data(), rows_.RowStride(), pixelBytes, first};
        std::uint32_t pictureEnd = end;
        if (!rows_.TopDown) {
            to.FirstRow = height_ - end;
            to.Top = out.Data() + std::size_t{end - first - 1} * rows_.RowBytes;
            pictureEnd = height_ - first;
        }
        permutation_.MoveRows({rows_.TopRow(), rows_.RowStride()}, to, pictureEnd,
                              rows_.Picture.BitsPerPixel, threads_);
        KeepLastByteBits(rows_, to, pictureEnd);
    }

    std::span<const std::uint8_t> file_;
    bmp::FileRows rows_;
    engine::ShearPermutation permutation_;
    unsigned threads_;
    std::uint32_t height_;
    std::uint32_t bandRows_;
};

}  // namespace

std::unique_ptr<files::ContentInPieces> MovedInBands(std::span<const std::uint8_t> file,
                                                     const bmp::FileRows& rows,
                                                     const engine::ShearPermutation& permutation,
                                                     unsigned threads) {
    CheckMovedBy(rows, permutation);
    return std::make_unique<MovedRowsInBands>(file, rows, permutation, threads);
}

}  // namespace formats::bmp_entry
