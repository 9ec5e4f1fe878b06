#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "formats/bmp/BmpImage.h"
#include "support/PictureLimits.h"

namespace bmp {

// An uncompressed BMP file's picture with its pixels left in the file's own rows: a caller that
// only moves pixels around needs no stored value of its own for each of them.
struct FileRows {
    Image Picture;  // everything Decode gives but the values, which stay empty
    // The stored rows, from the first in the file; the last one's padding may be missing, as
    // some writers leave it out.
    std::span<const std::uint8_t> Pixels;
    std::size_t RowBytes = 0;  // from one stored row to the next, padding included
    bool TopDown = false;

    // Where the picture's top row starts, and how far on the row below it starts (negative in
    // bottom-up files).
    const std::uint8_t* TopRow() const {
        return TopDown ? Pixels.data()
                       : Pixels.data() + RowBytes * static_cast<std::size_t>(Picture.Height - 1);
    }
    std::ptrdiff_t RowStride() const {
        return TopDown ? static_cast<std::ptrdiff_t>(RowBytes)
                       : -static_cast<std::ptrdiff_t>(RowBytes);
    }
};

// True when the pixels of a file with this compression lie in plain rows.
constexpr bool HasPlainRows(Compression kind) {
    return kind == Compression::None || kind == Compression::Bitfields;
}

// Checks a whole uncompressed file as Decode does, refusing exactly what Decode refuses with the
// same errors (a palette index beyond a short palette included), and gives its picture and rows
// without decoding a pixel. Throws std::invalid_argument for a run-length file, whose pixels
// have no rows to show (HasPlainRows tells beforehand).
FileRows ReadRows(std::span<const std::uint8_t> file, std::uint64_t maxPixels = kMaxPicturePixels);

struct ParsedHeaders;

// ReadRows of a whole file whose headers ParseHeaders (BmpParsedHeaders.h) has read already: the
// same results and errors, from the palette on.
FileRows ReadRows(std::span<const std::uint8_t> file, const ParsedHeaders& headers);

}  // namespace bmp
