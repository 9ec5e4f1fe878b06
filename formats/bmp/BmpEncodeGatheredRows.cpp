#include <cstddef>
#include <stdexcept>
#include <utility>

#include "engine/permutation/ShearPermutation.h"
#include "formats/bmp/BmpFormatParts.h"

namespace formats::bmp_entry {
namespace {

// A file built and the picture's rows in it.
struct EncodedRows {
    ByteBuffer File;
    bmp::FileRows Rows;
};

// The file bmp::Encode writes for the picture of `rows` moved by `permutation`, built without
// decoding a pixel: each output pixel's bytes (or bits) are gathered from the input's rows into
// their place in the output's, with bmp::Encode's own headers, palette and padding, so the result
// is the same file byte for byte. `threads` share the rows; the result is the same for any
// number. Throws bmp::EUnwritable where bmp::Encode would refuse the picture, and
// std::invalid_argument when the picture is not of the permutation's size.
EncodedRows EncodeGatheredRows(const bmp::FileRows& rows,
                               const engine::ShearPermutation& permutation, unsigned threads) {
    const bmp::Image& picture = rows.Picture;
    const std::uint32_t width = permutation.Width();
    const std::uint32_t height = permutation.Height();
    if (static_cast<std::uint32_t>(picture.Width) != width ||
        static_cast<std::uint32_t>(picture.Height) != height) {
        throw std::invalid_argument("the rows do not hold a picture of the permutation's size");
    }
    const bmp::EncodedLayout layout = bmp::PlanEncode(picture);
    EncodedRows out{ByteBuffer(layout.FileSize), {}};
    bmp::EncodeHeaders(picture, layout, out.File.Bytes());
    // bmp::Encode writes the bottom row first.
    const engine::StoredRows to{
        out.File.Data() + layout.PixelOffset + layout.RowBytes * (height - 1),
        -static_cast<std::ptrdiff_t>(layout.RowBytes), layout.RowBytes};
    const engine::ConstStoredRows from{rows.TopRow(), rows.RowStride()};
    permutation.Move(from, to, picture.BitsPerPixel, threads);
    // The same picture, its rows now those just written: what reading the file back would give.
    out.Rows.Picture = picture;
    out.Rows.Pixels = out.File.Bytes().subspan(layout.PixelOffset, layout.RowBytes * height);
    out.Rows.RowBytes = layout.RowBytes;
    out.Rows.TopDown = false;
    return out;
}

// Each file is the last one's rows moved on; the first is the input file's.
class RowsRoad final : public PictureRoad {
  public:
    RowsRoad(ByteBuffer file, const bmp::ParsedHeaders& headers)
        : file_(std::move(file)), rows_(bmp::ReadRows(file_.Bytes(), headers)) {}

    std::span<const std::uint8_t> MoveOn(const engine::ShearPermutation& permutation,
                                         unsigned threads) override {
        EncodedRows moved = EncodeGatheredRows(rows_, permutation, threads);
        rows_ = std::move(moved.Rows);
        file_ = std::move(moved.File);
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
