#define ZLIB_CONST
#include "formats/png/PngUnfilteredPixels.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>
#include <new>
#include <stdexcept>

#include "formats/png/PngErrors.h"
#include "support/Parallel.h"

namespace png::detail {
namespace {

constexpr std::array<std::uint8_t, 4> kIdat = {'I', 'D', 'A', 'T'};
constexpr std::array<std::uint8_t, 4> kIend = {'I', 'E', 'N', 'D'};

// The zlib stream's two first bytes (RFC 1950): deflate with a 32 KiB window, compressed with
// the fastest method, as zlib itself marks level 1 and Huffman coding alone. The slices are raw
// deflate.
constexpr std::array<std::uint8_t, 2> kZlibHeader = {0x78, 0x01};
constexpr std::uint8_t kFilterNone = 0;

void AppendBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    const std::array<std::uint8_t, 4> bytes = {
        static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
        static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// One slice of the stream of filter bytes and rows, deflated.
struct Slice {
    std::size_t Begin = 0;  // in the stream
    std::size_t End = 0;
    std::vector<std::uint8_t> Data;  // the slice's part of the IDAT data, zlib header included
    uLong Adler = 1;                 // of the slice's stream bytes
    uLong Crc = 0;                   // of "IDAT" and Data
    bool Done = false;
};

enum class Failure : int { None, OutOfMemory, Library };

class DeflateStream {
  public:
    explicit DeflateStream(UnfilteredDeflate way) {
        // Level 1 with Huffman coding alone codes as every other level but 0 does.
        const int strategy =
            way == UnfilteredDeflate::HuffmanOnly ? Z_HUFFMAN_ONLY : Z_DEFAULT_STRATEGY;
        if (deflateInit2(&stream_, Z_BEST_SPEED, Z_DEFLATED, -MAX_WBITS, 8, strategy) != Z_OK) {
            throw std::bad_alloc();
        }
    }
    ~DeflateStream() { deflateEnd(&stream_); }
    DeflateStream(const DeflateStream&) = delete;
    DeflateStream& operator=(const DeflateStream&) = delete;

    std::size_t Bound(std::size_t length) { return deflateBound(&stream_, length); }

    // Deflates the bytes onto the end of `out`, past `used` of its bytes, and ends with `flush`;
    // `out` grows as the stream needs. Returns the bytes of `out` in use.
    std::size_t Deflate(const std::uint8_t* bytes, std::size_t length, int flush,
                        std::vector<std::uint8_t>& out, std::size_t used) {
        stream_.next_in = bytes;
        stream_.avail_in = static_cast<uInt>(length);
        for (;;) {
            if (used == out.size()) {
                out.resize(std::max<std::size_t>(2 * out.size(), 4096));
            }
            stream_.next_out = out.data() + used;
            stream_.avail_out =
                static_cast<uInt>(std::min<std::size_t>(out.size() - used, 1u << 30));
            const int result = deflate(&stream_, flush);
            used = static_cast<std::size_t>(stream_.next_out - out.data());
            if (result == Z_STREAM_END) {
                return used;
            }
            if (result != Z_OK && result != Z_BUF_ERROR) {
                throw std::runtime_error("zlib refused to deflate the rows");
            }
            // With room left over, zlib has taken every byte and, asked to, flushed them all.
            if (stream_.avail_out > 0 && stream_.avail_in == 0 && flush != Z_FINISH) {
                return used;
            }
        }
    }

  private:
    z_stream stream_{};
};

// Deflates the slice into its Data, after the zlib header for the first one; every slice but the
// last ends on a byte boundary without ending the stream, so that the next one follows it.
void DeflateSlice(const FileRows& rows, UnfilteredDeflate way, bool first, bool last,
                  Slice& slice) {
    DeflateStream stream(way);
    slice.Data.resize(stream.Bound(slice.End - slice.Begin) + 64);
    std::size_t used = 0;
    if (first) {
        std::copy(kZlibHeader.begin(), kZlibHeader.end(), slice.Data.begin());
        used = kZlibHeader.size();
    }
    const std::size_t lineBytes = rows.RowBytes + 1;
    for (std::size_t at = slice.Begin; at < slice.End;) {
        const std::size_t row = at / lineBytes;
        const std::size_t column = at % lineBytes;
        const std::uint8_t* bytes =
            column == 0 ? &kFilterNone : rows.Data + row * rows.RowBytes + (column - 1);
        const std::size_t length = column == 0 ? 1 : std::min(lineBytes - column, slice.End - at);
        slice.Adler = adler32_z(slice.Adler, bytes, length);
        used = stream.Deflate(bytes, length, Z_NO_FLUSH, slice.Data, used);
        at += length;
    }
    used = stream.Deflate(nullptr, 0, last ? Z_FINISH : Z_SYNC_FLUSH, slice.Data, used);
    slice.Data.resize(used);
    slice.Crc = crc32_z(crc32_z(0, kIdat.data(), kIdat.size()), slice.Data.data(), used);
}

void AppendChunk(std::vector<std::uint8_t>& file, const std::array<std::uint8_t, 4>& type,
                 const std::vector<std::uint8_t>& data, uLong crc) {
    AppendBigEndian32(file, static_cast<std::uint32_t>(data.size()));
    file.insert(file.end(), type.begin(), type.end());
    file.insert(file.end(), data.begin(), data.end());
    AppendBigEndian32(file, static_cast<std::uint32_t>(crc));
}

// The slices of the stream of filter bytes and rows, deflated on any thread and put in the file
// in the stream's order as soon as those before them are.
class SlicedStream {
  public:
    SlicedStream(const FileRows& rows, UnfilteredDeflate way, std::vector<std::uint8_t>& file)
        : rows_(rows), way_(way), file_(file) {
        const std::size_t length = (rows.RowBytes + 1) * rows.Height;
        for (std::size_t begin = 0; begin < length; begin += kUnfilteredSliceBytes) {
            Slice& slice = slices_.emplace_back();
            slice.Begin = begin;
            slice.End = std::min(length, begin + kUnfilteredSliceBytes);
        }
    }

    std::size_t Count() const { return slices_.size(); }

    // Deflates slice `index`, then appends it and those after it that are done, if every slice
    // before it is in the file. Never throws: a failure is kept for Finish.
    void Work(std::size_t index) noexcept {
        if (failure_ != Failure::None) {
            return;
        }
        try {
            DeflateSlice(rows_, way_, index == 0, index + 1 == slices_.size(), slices_[index]);
            const std::lock_guard<std::mutex> lock(appending_);
            slices_[index].Done = true;
            AppendDone();
        } catch (const std::bad_alloc&) {
            Fail(Failure::OutOfMemory);
        } catch (const std::exception&) {
            Fail(Failure::Library);
        }
    }

    // Throws what a slice met, if any.
    void Finish() const {
        if (failure_ == Failure::OutOfMemory) {
            throw std::bad_alloc();
        }
        if (failure_ != Failure::None || appended_ != slices_.size()) {
            throw Error("Cannot encode the PNG file: zlib failed to deflate its rows.");
        }
    }

  private:
    void Fail(Failure failure) {
        Failure none = Failure::None;
        failure_.compare_exchange_strong(none, failure);
    }

    void AppendDone() {
        for (; appended_ < slices_.size() && slices_[appended_].Done; ++appended_) {
            Slice& slice = slices_[appended_];
            adler_ = appended_ == 0
                         ? slice.Adler
                         : adler32_combine(adler_, slice.Adler,
                                           static_cast<z_off_t>(slice.End - slice.Begin));
            if (appended_ + 1 == slices_.size()) {
                AppendAdler(slice);
            }
            AppendChunk(file_, kIdat, slice.Data, slice.Crc);
            std::vector<std::uint8_t>().swap(slice.Data);
        }
    }

    // The stream ends with the Adler-32 of all it holds, known once every slice is.
    void AppendAdler(Slice& last) const {
        const std::array<std::uint8_t, 4> trailer = {
            static_cast<std::uint8_t>(adler_ >> 24), static_cast<std::uint8_t>(adler_ >> 16),
            static_cast<std::uint8_t>(adler_ >> 8), static_cast<std::uint8_t>(adler_)};
        last.Data.insert(last.Data.end(), trailer.begin(), trailer.end());
        last.Crc = crc32_z(last.Crc, trailer.data(), trailer.size());
    }

    FileRows rows_;
    UnfilteredDeflate way_;
    std::vector<std::uint8_t>& file_;
    std::vector<Slice> slices_;
    std::mutex appending_;
    std::size_t appended_ = 0;
    uLong adler_ = 1;
    std::atomic<Failure> failure_{Failure::None};
};

}  // namespace

void AppendUnfilteredPixels(std::vector<std::uint8_t>& file, const FileRows& rows,
                            UnfilteredDeflate way, unsigned threads) {
    SlicedStream stream(rows, way, file);
    ForEachInParallel(stream.Count(), threads,
                      [&stream](std::size_t index) { stream.Work(index); });
    stream.Finish();
}

void AppendEnd(std::vector<std::uint8_t>& file) {
    AppendChunk(file, kIend, {}, crc32_z(0, kIend.data(), kIend.size()));
}

}  // namespace png::detail
