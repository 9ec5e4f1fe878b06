#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "formats/bmp/BmpErrors.h"
#include "formats/bmp/BmpImage.h"
#include "formats/bmp/BmpParsedHeaders.h"
#include "formats/bmp/BmpPicture.h"
#include "formats/bmp/BmpPixels.h"
#include "support/LittleEndian.h"

namespace bmp {
namespace {

// Where the fields a recompressed file must update sit, counted from the file's start.
constexpr std::size_t kDeclaredFileSizeAt = 2;
constexpr std::size_t kHeaderStart = detail::kFileHeaderSize;
constexpr std::size_t kImageSizeAt = kHeaderStart + 20;
constexpr std::size_t kColourSpaceTypeAt = kHeaderStart + 56;
constexpr std::size_t kProfileOffsetAt = kHeaderStart + 112;
constexpr std::uint32_t kProfileEmbedded = 0x4D424544;  // 'MBED'
constexpr std::uint32_t kProfileLinked = 0x4C494E4B;    // 'LINK'

void CheckSameFrame(const Image& image, const Image& frame) {
    if (image.Width != frame.Width || image.Height != frame.Height ||
        image.BitsPerPixel != frame.BitsPerPixel || image.Palette != frame.Palette ||
        image.Masks != frame.Masks ||
        image.Values.size() !=
            static_cast<std::size_t>(image.Width) * static_cast<std::size_t>(image.Height)) {
        throw std::invalid_argument("the picture is not the one of the file it is written like");
    }
}

// Every byte of `original` but the pixels' bits, the last byte of a row keeping those past its
// last pixel.
std::vector<std::uint8_t> InOwnRows(const Image& image, std::span<const std::uint8_t> original,
                                    const detail::Layout& layout) {
    std::vector<std::uint8_t> file(original.begin(), original.end());
    const auto width = static_cast<std::size_t>(image.Width);
    const std::size_t rowBits = width * image.BitsPerPixel;
    const std::size_t pixelBytes = (rowBits + 7) / 8;
    const auto keep = static_cast<std::uint8_t>((1u << ((8 - rowBits % 8) % 8)) - 1);
    std::vector<std::uint8_t> packed(pixelBytes);
    for (std::int32_t y = 0; y < image.Height; ++y) {
        const std::size_t r = static_cast<std::size_t>(layout.TopDown ? y : image.Height - 1 - y);
        std::uint8_t* row = file.data() + layout.PixelOffset + r * layout.RowBytes;
        std::fill(packed.begin(), packed.end(), std::uint8_t{0});
        detail::PackValues(image.Values.data() + static_cast<std::size_t>(y) * width, image.Width,
                           image.BitsPerPixel, packed.data());
        packed.back() = static_cast<std::uint8_t>(packed.back() | (row[pixelBytes - 1] & keep));
        std::memcpy(row, packed.data(), pixelBytes);
    }
    return file;
}

void PutU32(std::vector<std::uint8_t>& file, std::size_t at, std::uint64_t value) {
    if (value > UINT32_MAX) {
        throw EUnwritable("The bitmap is too large for a BMP file.");
    }
    little_endian::Put32(file, at, static_cast<std::uint32_t>(value));
}

// The sizes a run-length file declares, and the place of a profile kept after its pixels, follow
// the new stream's length.
void UpdateSizes(std::vector<std::uint8_t>& file, std::size_t headerSize, std::size_t streamEnd,
                 std::size_t streamBytes, std::int64_t growth) {
    // Some writers declare the size without trailing data: the difference is kept, unless it no
    // longer makes a size at all.
    const std::uint32_t declared = little_endian::U32(file, kDeclaredFileSizeAt);
    if (declared != 0) {
        const std::int64_t next = declared + growth;
        PutU32(file, kDeclaredFileSizeAt,
               next >= 0 && next <= std::int64_t{UINT32_MAX} ? static_cast<std::uint64_t>(next)
                                                             : file.size());
    }
    PutU32(file, kImageSizeAt, streamBytes);
    if (headerSize < 124) {
        return;
    }
    const std::uint32_t type = little_endian::U32(file, kColourSpaceTypeAt);
    const std::uint32_t profileOffset = little_endian::U32(file, kProfileOffsetAt);
    if ((type == kProfileEmbedded || type == kProfileLinked) &&
        kHeaderStart + std::uint64_t{profileOffset} >= streamEnd) {
        PutU32(file, kProfileOffsetAt, static_cast<std::uint64_t>(profileOffset + growth));
    }
}

// `original` with a new run-length stream in place of its own: what lies before and after it is
// kept.
std::vector<std::uint8_t> Recompressed(const Image& image, std::span<const std::uint8_t> original,
                                       const detail::Layout& layout, std::size_t headerSize) {
    const std::size_t oldBytes =
        detail::DecodeRle(original.subspan(layout.PixelOffset), layout, nullptr);
    const std::vector<std::uint8_t> stream = detail::EncodeRle(image);
    const std::size_t oldEnd = layout.PixelOffset + oldBytes;
    std::vector<std::uint8_t> file;
    file.reserve(original.size() - oldBytes + stream.size());
    file.insert(file.end(), original.begin(), original.begin() + layout.PixelOffset);
    file.insert(file.end(), stream.begin(), stream.end());
    file.insert(file.end(), original.begin() + static_cast<std::ptrdiff_t>(oldEnd), original.end());
    UpdateSizes(file, headerSize, oldEnd, stream.size(),
                static_cast<std::int64_t>(stream.size()) - static_cast<std::int64_t>(oldBytes));
    return file;
}

}  // namespace

std::vector<std::uint8_t> EncodeLike(const Image& image, std::span<const std::uint8_t> original) {
    const ParsedHeaders headers = ParseHeaders(original);
    const detail::PlannedPicture planned = detail::PlanPicture(original, headers);
    CheckSameFrame(image, planned.Picture);
    detail::CheckValueIndices(image);
    if (PaletteRunsIntoPixels(headers)) {
        return Encode(image);  // its own layout cannot hold other pixels and the same colours
    }
    const detail::Layout& layout = planned.Where;
    if (layout.Kind == Compression::Rle8 || layout.Kind == Compression::Rle4) {
        return Recompressed(image, original, layout, headers.Dib.Size);
    }
    return InOwnRows(image, original, layout);
}

}  // namespace bmp
