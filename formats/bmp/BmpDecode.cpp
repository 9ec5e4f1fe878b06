/*
 * Decodes a BMP file into an Image. The first two overloads only add the pixel limit and the
 * parsed headers; the last one plans the picture, checks its data, then allocates and fills the
 * values. Run-length streams are walked twice, first without output and then into the values.
 */
#include <utility>

#include "formats/bmp/BmpImage.h"
#include "formats/bmp/BmpParsedHeaders.h"
#include "formats/bmp/BmpPicture.h"
#include "formats/bmp/BmpPixels.h"
#include "support/LargePages.h"
#include "support/PictureLimits.h"

namespace bmp {

Image Decode(std::span<const std::uint8_t> file) {
    return Decode(file, kMaxPicturePixels);
}

Image Decode(std::span<const std::uint8_t> file, std::uint64_t maxPixels) {
    return Decode(file, ParseHeaders(file, maxPixels));
}

Image Decode(std::span<const std::uint8_t> file, const ParsedHeaders& headers) {
    detail::PlannedPicture planned = detail::PlanPicture(file, headers);
    Image& image = planned.Picture;
    const detail::Layout& layout = planned.Where;
    const std::size_t pixels =
        static_cast<std::size_t>(layout.Width) * static_cast<std::size_t>(layout.Height);
    const bool compressed = layout.Kind == Compression::Rle8 || layout.Kind == Compression::Rle4;
    const auto stream = file.subspan(layout.PixelOffset);
    if (compressed) {
        detail::DecodeRle(stream, layout, nullptr);  // a dry walk: allocate only for a sound stream
    } else {
        // Before the values are allocated: a refused file costs no memory.
        detail::CheckRowIndices(file, layout, image.Palette.size());
    }
    image.Values.reserve(pixels);
    // The advice comes after the reserve and before the first write, while the new block is still
    // untouched.
    AdviseLargePages(image.Values.data(), pixels * sizeof(std::uint32_t));
    if (compressed) {
        image.Values.resize(pixels);  // zero: pixels the stream skips take palette entry 0
        detail::DecodeRle(stream, layout, image.Values.data());
        // Rows had their indices checked before the allocation; a run-length picture has them
        // checked here, on the finished values.
        detail::CheckValueIndices(image);
    } else {
        detail::DecodeRows(file, layout, image.Values);
    }
    // `image` refers to a part of `planned`, so without the move the return would copy all the
    // pixels.
    return std::move(image);
}

}  // namespace bmp
