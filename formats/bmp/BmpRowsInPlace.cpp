#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "engine/permutation/ShearPermutation.h"
#include "formats/bmp/BmpFormatParts.h"

namespace formats::bmp_entry {
namespace {

// The bytes of a row that hold its pixels, the last one perhaps only in part.
std::size_t PixelBytesOf(const bmp::FileRows& rows) {
    const auto width = static_cast<std::size_t>(rows.Picture.Width);
    return (width * static_cast<std::size_t>(rows.Picture.BitsPerPixel) + 7) / 8;
}

// `rows` as they lie in `file`, a copy of the file they were read from.
bmp::FileRows RowsIn(std::span<const std::uint8_t> file, std::span<const std::uint8_t> original,
                     const bmp::FileRows& rows) {
    bmp::FileRows copy = rows;
    copy.Pixels = file.subspan(static_cast<std::size_t>(rows.Pixels.data() - original.data()),
                               rows.Pixels.size());
    return copy;
}

// The moves zero the bits of a row's last byte past its last pixel; a file keeps whatever its
// writer left there, so they are put back from the rows read.
void KeepLastByteBits(const bmp::FileRows& read, std::uint8_t* writtenTop) {
    const std::size_t rowBits = static_cast<std::size_t>(read.Picture.Width) *
                                static_cast<std::size_t>(read.Picture.BitsPerPixel);
    const unsigned spare = static_cast<unsigned>((8 - rowBits % 8) % 8);
    if (spare == 0) {
        return;
    }
    const std::size_t last = rowBits / 8;
    const auto keep = static_cast<std::uint8_t>((1u << spare) - 1);
    for (std::int32_t y = 0; y < read.Picture.Height; ++y) {
        const std::ptrdiff_t row = read.RowStride() * y;
        std::uint8_t& byte = writtenTop[row + static_cast<std::ptrdiff_t>(last)];
        byte = static_cast<std::uint8_t>(
            byte | (read.TopRow()[row + static_cast<std::ptrdiff_t>(last)] & keep));
    }
}

// The file of `rows`' picture moved by `permutation`, where `rows` lie in `file`: the same bytes,
// headers, palette, masks, colour space, profile, gaps, trailing data, row order and padding
// alike, but for the pixels' bits. So a whole period gives the file back byte for byte. `threads`
// share the move; the result is the same for any number. Throws std::invalid_argument when the
// picture is not of the permutation's size.
ByteBuffer MovedInPlace(std::span<const std::uint8_t> file, const bmp::FileRows& rows,
                        const engine::ShearPermutation& permutation, unsigned threads) {
    if (static_cast<std::uint32_t>(rows.Picture.Width) != permutation.Width() ||
        static_cast<std::uint32_t>(rows.Picture.Height) != permutation.Height()) {
        throw std::invalid_argument("the rows do not hold a picture of the permutation's size");
    }
    ByteBuffer out(file.size());
    std::memcpy(out.Data(), file.data(), file.size());
    std::uint8_t* top = out.Data() + (rows.TopRow() - file.data());
    // Only the pixels' own bytes: the last row's padding may be missing from the file.
    const engine::StoredRows to{top, rows.RowStride(), PixelBytesOf(rows)};
    permutation.Move({rows.TopRow(), rows.RowStride()}, to, rows.Picture.BitsPerPixel, threads);
    KeepLastByteBits(rows, top);
    return out;
}

// Each file is the last one with its pixels moved on; the first is the input file.
class RowsRoad final : public PictureRoad {
  public:
    RowsRoad(ByteBuffer file, const bmp::ParsedHeaders& headers)
        : file_(std::move(file)), rows_(bmp::ReadRows(file_.Bytes(), headers)) {}

    std::span<const std::uint8_t> MoveOn(const engine::ShearPermutation& permutation,
                                         unsigned threads) override {
        ByteBuffer moved = MovedInPlace(file_.Bytes(), rows_, permutation, threads);
        rows_ = RowsIn(moved.Bytes(), file_.Bytes(), rows_);
        file_ = std::move(moved);
        return file_.Bytes();
    }

  private:
    ByteBuffer file_;
    bmp::FileRows rows_;
};

}  // namespace

std::unique_ptr<PictureRoad> RoadThroughRows(ByteBuffer file, const bmp::ParsedHeaders& headers) {
    return std::make_unique<RowsRoad>(std::move(file), headers);
}

}  // namespace formats::bmp_entry
