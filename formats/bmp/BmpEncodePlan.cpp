#include <stdexcept>
#include <string>

#include "formats/bmp/BmpErrors.h"
#include "formats/bmp/BmpHeaders.h"
#include "formats/bmp/BmpImage.h"
#include "formats/bmp/BmpMasks.h"
#include "formats/bmp/BmpRules.h"
#include "formats/bmp/BmpShape.h"
#include "support/LittleEndian.h"
#include "support/PictureLimits.h"

namespace bmp {
namespace {

constexpr std::uint32_t kInfoSize = 40;
constexpr std::uint32_t kV4Size = 108;
constexpr std::uint32_t kColourSpaceSrgb = 0x73524742;  // 'sRGB'

std::string Number(std::uint64_t value) {
    return std::to_string(value);
}

// How the masks are stored: not at all (the default layout), as three masks after a 40-byte
// header, or inside a version 4 header (the only common header with an alpha mask).
struct HeaderChoice {
    std::uint32_t Size = kInfoSize;
    std::uint32_t Compression = detail::kCodeRgb;
    std::uint32_t MaskBytesAfter = 0;
};

HeaderChoice ChooseHeader(const Image& image) {
    if (image.BitsPerPixel != 16 && image.BitsPerPixel != 32) {
        return {};
    }
    const ChannelMasks defaults = detail::DefaultMasks(image.BitsPerPixel);
    const ChannelMasks& masks = image.Masks;
    if (masks.Red == defaults.Red && masks.Green == defaults.Green && masks.Blue == defaults.Blue &&
        masks.Alpha == 0) {
        return {};
    }
    if (masks.Alpha == 0) {
        return {kInfoSize, detail::kCodeBitfields, 12};
    }
    return {kV4Size, detail::kCodeBitfields, 0};
}

// A header that outgrows the bytes planned for it: the layout was made for another picture.
struct PlannedForAnotherPicture {
    [[noreturn]] void operator()() const {
        throw std::invalid_argument("the layout was planned for another picture");
    }
};

// Writes every byte it passes over: the file's buffer is not cleared beforehand.
using ByteWriter = little_endian::Writer<PlannedForAnotherPicture>;

void WriteFileHeader(const EncodedLayout& layout, ByteWriter& out) {
    out.U8('B');
    out.U8('M');
    out.U32(static_cast<std::uint32_t>(layout.FileSize));
    out.U32(0);
    out.U32(static_cast<std::uint32_t>(layout.PixelOffset));
}

void WriteInfoHeader(const Image& image, const HeaderChoice& choice, const EncodedLayout& layout,
                     ByteWriter& out) {
    out.U32(choice.Size);
    out.I32(image.Width);
    out.I32(image.Height);
    out.U16(1);
    out.U16(image.BitsPerPixel);
    out.U32(choice.Compression);
    out.U32(static_cast<std::uint32_t>(layout.FileSize - layout.PixelOffset));
    out.I32(image.XPelsPerMeter);
    out.I32(image.YPelsPerMeter);
    out.U32(static_cast<std::uint32_t>(image.Palette.size()));
    out.U32(0);
}

void WriteMasksAndPalette(const Image& image, const HeaderChoice& choice, ByteWriter& out) {
    if (choice.Compression == detail::kCodeBitfields) {
        out.U32(image.Masks.Red);
        out.U32(image.Masks.Green);
        out.U32(image.Masks.Blue);
    }
    if (choice.Size == kV4Size) {
        out.U32(image.Masks.Alpha);
        out.U32(kColourSpaceSrgb);
        out.Zeros(36 + 12);  // endpoints and gamma, unused with sRGB
    }
    for (std::uint32_t colour : image.Palette) {
        out.U32(colour & 0x00FFFFFFu);  // blue, green, red and a zero byte
    }
}

}  // namespace

namespace detail {

void CheckShape(const Image& image, std::optional<std::size_t> values) {
    if (image.Width <= 0 || image.Height <= 0) {
        throw EUnwritable("Cannot write a bitmap of " + std::to_string(image.Width) + " x " +
                          std::to_string(image.Height) + " pixels.");
    }
    const std::uint64_t pixels = std::uint64_t{static_cast<std::uint32_t>(image.Width)} *
                                 static_cast<std::uint32_t>(image.Height);
    if (pixels > kMaxPicturePixels || (values && *values != pixels)) {
        throw EUnwritable("Cannot write a bitmap of " + std::to_string(image.Width) + " x " +
                          std::to_string(image.Height) + " pixels holding " +
                          Number(values.value_or(0)) + " values.");
    }
    const std::uint16_t bits = image.BitsPerPixel;
    if (!IsSupportedDepth(bits)) {
        throw EUnwritable("Cannot write a bitmap of " + Number(bits) + " bits per pixel.");
    }
    if (!PaletteFitsDepth(image.Palette.size(), bits)) {
        throw EUnwritable("Cannot write a " + Number(bits) + "-bit bitmap with " +
                          Number(image.Palette.size()) + " palette entries.");
    }
    if (bits == 16 || bits == 32) {
        try {
            CheckMasks(image.Masks, bits);
        } catch (const EMalformed& fault) {
            throw EUnwritable(std::string("Cannot write the bitmap: ") + fault.what());
        }
    }
}

}  // namespace detail

EncodedLayout PlanEncode(const Image& picture) {
    detail::CheckShape(picture, std::nullopt);
    const HeaderChoice choice = ChooseHeader(picture);
    const std::uint64_t rowBytes =
        RowBytes(static_cast<std::uint32_t>(picture.Width), picture.BitsPerPixel);
    const std::uint64_t imageSize = rowBytes * static_cast<std::uint32_t>(picture.Height);
    const std::uint64_t pixelOffset = detail::kFileHeaderSize + choice.Size +
                                      choice.MaskBytesAfter +
                                      4 * std::uint64_t{picture.Palette.size()};
    const std::uint64_t fileSize = pixelOffset + imageSize;
    if (fileSize > UINT32_MAX) {
        throw EUnwritable("The bitmap is too large for a BMP file (" + Number(fileSize) +
                          " bytes).");
    }
    return {static_cast<std::size_t>(fileSize), static_cast<std::size_t>(pixelOffset),
            static_cast<std::size_t>(rowBytes)};
}

void EncodeHeaders(const Image& picture, const EncodedLayout& layout,
                   std::span<std::uint8_t> file) {
    if (file.size() < layout.PixelOffset) {
        throw std::invalid_argument("the buffer is too short for the bitmap's headers");
    }
    const HeaderChoice choice = ChooseHeader(picture);
    ByteWriter out(file.first(layout.PixelOffset));
    WriteFileHeader(layout, out);
    WriteInfoHeader(picture, choice, layout, out);
    WriteMasksAndPalette(picture, choice, out);
    if (out.Position() != layout.PixelOffset) {
        throw std::invalid_argument("the layout was planned for another picture");
    }
}

}  // namespace bmp
