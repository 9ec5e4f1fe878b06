#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "engine/permutation/ShearPermutation.h"
#include "formats/bmp/BmpFormatParts.h"
#include "formats/bmp/BmpMovedRows.h"

namespace formats::bmp_entry {
namespace {

// `rows` as they lie in `file`, a copy of the file they were read from.
bmp::FileRows RowsIn(std::span<const std::uint8_t> file, std::span<const std::uint8_t> original,
                     const bmp::FileRows& rows) {
    bmp::FileRows copy = rows;
    copy.Pixels = file.subspan(static_cast<std::size_t>(rows.Pixels.data() - original.data()),
                               rows.Pixels.size());
    return copy;
}

// The file of `rows`' picture moved by `permutation`, where `rows` lie in `file`: the same bytes,
// headers, palette, masks, colour space, profile, gaps, trailing data, row order and padding
// alike, but for the pixels' bits. So a whole period gives the file back byte for byte. `threads`
// share the move; the result is the same for any number. Throws std::invalid_argument when the
// picture is not of the permutation's size.
ByteBuffer MovedInPlace(std::span<const std::uint8_t> file, const bmp::FileRows& rows,
                        const engine::ShearPermutation& permutation, unsigned threads) {
    CheckMovedBy(rows, permutation);
    ByteBuffer out(file.size());
    std::memcpy(out.Data(), file.data(), file.size());
    std::uint8_t* top = out.Data() + (rows.TopRow() - file.data());
    // Only the pixels' own bytes: the last row's padding may be missing from the file.
    const engine::StoredRows to{top, rows.RowStride(), PixelBytesOf(rows)};
    permutation.Move({rows.TopRow(), rows.RowStride()}, to, rows.Picture.BitsPerPixel, threads);
    KeepLastByteBits(rows, to, permutation.Height());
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

    std::unique_ptr<files::ContentInPieces> MoveOnceMore(
        const engine::ShearPermutation& permutation, unsigned threads) override {
        if (permutation.KnownToMoveNothing()) {
            return std::make_unique<files::WholeContent>(file_.Bytes());
        }
        if (permutation.MovesByBands()) {
            if (auto bands = MovedInBands(file_.Bytes(), rows_, permutation, threads)) {
                return bands;
            }
        }
        return PictureRoad::MoveOnceMore(permutation, threads);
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
