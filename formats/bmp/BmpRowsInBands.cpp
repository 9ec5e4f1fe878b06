#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <thread>

#include "formats/bmp/BmpMovedRows.h"
#include "support/ByteBuffer.h"

namespace formats::bmp_entry {
namespace {

// About this many bytes of rows a band: enough that a band's write is one long request to the
// disk, little enough that two bands stay in the processors' caches beside the source.
constexpr std::size_t kBandBytes = std::size_t{2} << 20;

// How far apart rows are made in a band. The gather writes the rows of a chain together, at the
// same column; rows a multiple of 4 KiB apart (4096 pixels of 3 bytes) would all fall in one set
// of the processor's first cache and push each other out, which made one step of the cat map a
// third slower. An odd number of cache lines apart, the rows of a chain fill different sets; the
// band is closed up before it is written.
std::size_t SlotBytesFor(std::size_t rowBytes) {
    constexpr std::size_t kLine = 64;
    const std::size_t lines = (rowBytes + kLine - 1) / kLine;
    return (lines % 2 == 1 ? lines : lines + 1) * kLine;
}

// The moved file: its bytes before and after the pixels as read, its rows made a band of places
// at a time (see ShearPermutation::MovePlaces) by a thread of their own while the calling thread
// writes the band before, each run of rows to its own place in the file.
class MovedRowsInBands final : public files::ContentInPieces {
  public:
    MovedRowsInBands(std::span<const std::uint8_t> file, const bmp::FileRows& rows,
                     const engine::ShearPermutation& permutation, unsigned threads)
        : file_(file),
          rows_(rows),
          permutation_(permutation),
          threads_(threads),
          height_(static_cast<std::uint32_t>(rows.Picture.Height)),
          pixelBytes_(PixelBytesOf(rows)),
          pixelsAt_(static_cast<std::size_t>(rows.Pixels.data() - file.data())),
          slotBytes_(SlotBytesFor(rows.RowBytes)),
          bandRows_(static_cast<std::uint32_t>(
              std::clamp<std::size_t>(kBandBytes / rows.RowBytes, 1, height_))) {}

    std::uint64_t Size() const override { return file_.size(); }

    // Whether the rows are made nearly in the file's order, so that each band goes out in a few
    // writes. A move that makes them scattered over the picture would take a write a row, which
    // costs more than the memory of a whole file made first.
    bool MadeInTheFilesOrder() const {
        constexpr std::size_t kPiecesABand = 4;
        std::size_t pieces = 0;
        for (std::uint32_t band = 0; band < Bands(); ++band) {
            ForEachPiece(band, [&pieces](std::uint32_t, std::size_t, std::size_t) { ++pieces; });
        }
        return pieces <= kPiecesABand * Bands();
    }

    void Produce(const PieceTaker& take) override {
        take(0, file_.first(pixelsAt_));
        const std::size_t bandBytes = std::size_t{bandRows_} * slotBytes_;
        std::array<ByteBuffer, 2> buffers{ByteBuffer(bandBytes), ByteBuffer(bandBytes)};
        Handover handover;
        std::jthread maker([&] {
            try {
                for (std::uint32_t band = 0; band < Bands(); ++band) {
                    if (!handover.AwaitFree(band)) {
                        return;
                    }
                    Fill(buffers[band % 2], band);
                    handover.Made(band);
                }
            } catch (...) {
                // Thrown on, in the writing thread: out of a thread of its own it would end the
                // program.
                handover.Fail(std::current_exception());
            }
        });
        try {
            for (std::uint32_t band = 0; band < Bands(); ++band) {
                handover.AwaitMade(band);
                Write(buffers[band % 2], band, take);
                handover.Written(band);
            }
        } catch (...) {
            handover.Stop();
            throw;
        }
        const std::size_t pixelsEnd = pixelsAt_ + rows_.Pixels.size();
        take(pixelsEnd, file_.subspan(pixelsEnd));
    }

  private:
    // The two band buffers between the thread that makes the bands and the one that writes them:
    // a band is made once the one two before it is written, and written once made, unless the
    // making failed.
    class Handover {
      public:
        // False when the writing stopped.
        bool AwaitFree(std::uint32_t band) {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return stopped_ || band < written_ + 2; });
            return !stopped_;
        }
        // Throws what the making threw.
        void AwaitMade(std::uint32_t band) {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return band < made_ || failure_; });
            if (band >= made_) {
                std::rethrow_exception(failure_);
            }
        }
        void Fail(std::exception_ptr failure) {
            const std::lock_guard lock(mutex_);
            failure_ = std::move(failure);
            changed_.notify_all();
        }
        void Made(std::uint32_t band) { Set(made_, band + 1); }
        void Written(std::uint32_t band) { Set(written_, band + 1); }
        void Stop() {
            const std::lock_guard lock(mutex_);
            stopped_ = true;
            changed_.notify_all();
        }

      private:
        void Set(std::uint32_t& count, std::uint32_t value) {
            const std::lock_guard lock(mutex_);
            count = value;
            changed_.notify_all();
        }

        std::mutex mutex_;
        std::condition_variable changed_;
        std::uint32_t made_ = 0;
        std::uint32_t written_ = 0;
        bool stopped_ = false;
        std::exception_ptr failure_;
    };

    std::uint32_t Bands() const { return (height_ + bandRows_ - 1) / bandRows_; }
    std::uint32_t First(std::uint32_t band) const { return band * bandRows_; }
    std::uint32_t End(std::uint32_t band) const {
        return std::min(height_, (band + 1) * bandRows_);
    }

    // Where the picture's row `y` is stored, from the start of the pixels.
    std::size_t StoredAt(std::uint32_t y) const {
        return std::size_t{rows_.TopDown ? y : height_ - 1 - y} * rows_.RowBytes;
    }

    // A row's bytes in the file: the last one stored may lack its padding.
    std::size_t RowLength(std::uint32_t y) const {
        return std::min(rows_.RowBytes, rows_.Pixels.size() - StoredAt(y));
    }

    // Where the row at each of band `band`'s places goes in `out`: in a bottom-up file the last
    // place first, so that rows made in the picture's order lie in the file's.
    engine::StoredRows Slots(ByteBuffer& out, std::uint32_t band) const {
        const auto stride = static_cast<std::ptrdiff_t>(slotBytes_);
        const std::size_t last = std::size_t{End(band) - First(band) - 1} * slotBytes_;
        return {rows_.TopDown ? out.Data() : out.Data() + last, rows_.TopDown ? stride : -stride,
                pixelBytes_, First(band)};
    }

    // The place of the row in slot `slot` of band `band`, counting slots from the buffer's start.
    std::uint32_t PlaceInSlot(std::uint32_t band, std::uint32_t slot) const {
        return rows_.TopDown ? First(band) + slot : End(band) - 1 - slot;
    }

    // Fills `out` with the rows at band `band`'s places: the moved pixels, the padding and the
    // spare bits of a row's last byte as read.
    void Fill(ByteBuffer& out, std::uint32_t band) const {
        const std::uint32_t end = End(band);
        const int bits = rows_.Picture.BitsPerPixel;
        const engine::StoredRows slots = Slots(out, band);
        permutation_.MovePlaces({rows_.TopRow(), rows_.RowStride()}, slots, end, bits, threads_);
        const bool wholeBytes =
            static_cast<std::size_t>(rows_.Picture.Width) * static_cast<unsigned>(bits) % 8 == 0;
        if (pixelBytes_ == rows_.RowBytes && wholeBytes) {
            return;
        }
        for (std::uint32_t place = slots.FirstRow; place < end; ++place) {
            const std::uint32_t y = permutation_.RowAt(place, bits);
            std::uint8_t* row = slots.Row(place);
            const std::uint8_t* read = rows_.Pixels.data() + StoredAt(y);
            std::memcpy(row + pixelBytes_, read + pixelBytes_, RowLength(y) - pixelBytes_);
            KeepLastByteBits(rows_, {row, 0, pixelBytes_, y}, y + 1);
        }
    }

    // The rows of band `band` as pieces of the file: slots whose rows follow each other in the
    // file make one piece. Calls piece(first slot, offset from the pixels, length) for each.
    template <typename Piece>
    void ForEachPiece(std::uint32_t band, Piece piece) const {
        const std::uint32_t slots = End(band) - First(band);
        const int bits = rows_.Picture.BitsPerPixel;
        for (std::uint32_t slot = 0; slot < slots;) {
            const std::size_t at = StoredAt(permutation_.RowAt(PlaceInSlot(band, slot), bits));
            std::size_t length = 0;
            std::uint32_t next = slot;
            for (; next < slots; ++next) {
                const std::uint32_t y = permutation_.RowAt(PlaceInSlot(band, next), bits);
                if (StoredAt(y) != at + length) {
                    break;
                }
                length += RowLength(y);
            }
            piece(slot, at, length);
            slot = next;
        }
    }

    // Closes up band `band`'s slots in `rows` so that each row follows the one before, then gives
    // `take` its pieces.
    void Write(ByteBuffer& rows, std::uint32_t band, const PieceTaker& take) const {
        const std::uint32_t slots = End(band) - First(band);
        for (std::uint32_t slot = 1; slot < slots; ++slot) {
            std::memmove(rows.Data() + std::size_t{slot} * rows_.RowBytes,
                         rows.Data() + std::size_t{slot} * slotBytes_, rows_.RowBytes);
        }
        ForEachPiece(band, [&](std::uint32_t slot, std::size_t at, std::size_t length) {
            take(pixelsAt_ + at, {rows.Data() + std::size_t{slot} * rows_.RowBytes, length});
        });
    }

    std::span<const std::uint8_t> file_;
    bmp::FileRows rows_;
    engine::ShearPermutation permutation_;
    unsigned threads_;
    std::uint32_t height_;
    std::size_t pixelBytes_;
    std::size_t pixelsAt_;
    std::size_t slotBytes_;
    std::uint32_t bandRows_;
};

}  // namespace

std::unique_ptr<files::ContentInPieces> MovedInBands(std::span<const std::uint8_t> file,
                                                     const bmp::FileRows& rows,
                                                     const engine::ShearPermutation& permutation,
                                                     unsigned threads) {
    CheckMovedBy(rows, permutation);
    auto content = std::make_unique<MovedRowsInBands>(file, rows, permutation, threads);
    if (!content->MadeInTheFilesOrder()) {
        return nullptr;
    }
    return content;
}

}  // namespace formats::bmp_entry
