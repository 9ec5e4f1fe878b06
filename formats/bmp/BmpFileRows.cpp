/*
 * Gives an uncompressed file's picture and a view of its stored rows, after planning the layout
 * and checking the palette indices. The view points into the caller's bytes, which must outlive
 * the result.
 */
#include "formats/bmp/BmpFileRows.h"

#include <stdexcept>
#include <utility>

#include "formats/bmp/BmpParsedHeaders.h"
#include "formats/bmp/BmpPicture.h"

namespace bmp {

FileRows ReadRows(std::span<const std::uint8_t> file, std::uint64_t maxPixels) {
    return ReadRows(file, ParseHeaders(file, maxPixels));
}

FileRows ReadRows(std::span<const std::uint8_t> file, const ParsedHeaders& headers) {
    detail::PlannedPicture planned = detail::PlanPicture(file, headers);
    const detail::Layout& layout = planned.Where;
    if (!HasPlainRows(layout.Kind)) {
        throw std::invalid_argument("a run-length BMP file has no rows to read in place");
    }
    detail::CheckRowIndices(file, layout, planned.Picture.Palette.size());
    // The layout has checked that every row's pixels, all but the last row's padding, are there.
    const std::size_t rowBits = static_cast<std::size_t>(layout.Width) * layout.BitsPerPixel;
    // A 24-bit picture 3 pixels wide and 2 high has rows of 12 bytes, so 12 + 9 = 21 bytes are
    // taken.
    const std::size_t stored =
        layout.RowBytes * static_cast<std::size_t>(layout.Height - 1) + (rowBits + 7) / 8;
    FileRows rows;
    // Moves the picture alone: layout still refers to planned.Where, read below.
    rows.Picture = std::move(planned.Picture);
    rows.Pixels = file.subspan(layout.PixelOffset, stored);
    rows.RowBytes = layout.RowBytes;
    rows.TopDown = layout.TopDown;
    return rows;
}

}  // namespace bmp
