#include "formats/FileRowsMove.h"

#include <algorithm>
#include <stdexcept>

#include "support/Parallel.h"

namespace {

// Rows handed to a thread at a time, in the permutation's order of places: the rows one walk of
// its gather fills together; enough to make handing them out cost nothing, few enough that the
// threads finish together.
constexpr std::uint32_t kBandRows = 32;

}  // namespace

ByteBuffer MoveFileRows(const bmp::FileRows& rows, const engine::MapPermutation& permutation,
                        unsigned threads) {
    const bmp::Image& picture = rows.Picture;
    const std::uint32_t n = permutation.Side();
    if (static_cast<std::uint32_t>(picture.Width) != n ||
        static_cast<std::uint32_t>(picture.Height) != n) {
        throw std::invalid_argument("the rows do not hold a picture of the permutation's side");
    }
    const bmp::EncodedLayout layout = bmp::PlanEncode(picture);
    ByteBuffer file(layout.FileSize);
    bmp::EncodeHeaders(picture, layout, file.Bytes());
    // bmp::Encode writes the bottom row first.
    const engine::StoredRows to{file.Data() + layout.PixelOffset + layout.RowBytes * (n - 1),
                                -static_cast<std::ptrdiff_t>(layout.RowBytes), layout.RowBytes};
    const engine::ConstStoredRows from{rows.TopRow(), rows.RowStride()};
    const std::size_t bands = (std::size_t{n} + kBandRows - 1) / kBandRows;
    ForEachInParallel(bands, threads, [&](std::size_t band) {
        const auto first = static_cast<std::uint32_t>(band * kBandRows);
        permutation.Gather(from, to, picture.BitsPerPixel, first, std::min(n, first + kBandRows));
    });
    return file;
}
