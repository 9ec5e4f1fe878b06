#include <algorithm>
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
constexpr std::uint32_t kV5Size = 124;

std::string Number(std::uint64_t value) {
    return std::to_string(value);
}

// How the masks and the colour space are stored: not at all (the default layout, no colour
// space), as three masks after a 40-byte header, or inside a version 4 header (the only common
// header with an alpha mask, saying sRGB unless the picture has a colour space of its own) or a
// version 5 one (a colour space with an intent or a profile).
struct HeaderChoice {
    std::uint32_t Size = kInfoSize;
    std::uint32_t Compression = detail::kCodeRgb;
    std::uint32_t MaskBytesAfter = 0;
};

// Masks other than the depth's default layout are stored, with bit-field compression.
bool StoresMasks(const Image& image) {
    if (image.BitsPerPixel != 16 && image.BitsPerPixel != 32) {
        return false;
    }
    const ChannelMasks defaults = detail::DefaultMasks(image.BitsPerPixel);
    const ChannelMasks& masks = image.Masks;
    return masks.Red != defaults.Red || masks.Green != defaults.Green ||
           masks.Blue != defaults.Blue || masks.Alpha != 0;
}

// A version 4 header holds a colour space without these, so a version 4 file is written back as
// one.
bool NeedsVersion5(const ColourSpace& colour) {
    return colour.Intent != 0 || colour.Type == kEmbeddedProfile || colour.Type == kLinkedProfile ||
           !colour.Profile.empty();
}

HeaderChoice ChooseHeader(const Image& image) {
    const bool masks = StoresMasks(image);
    if (image.Colour) {
        return {NeedsVersion5(*image.Colour) ? kV5Size : kV4Size,
                masks ? detail::kCodeBitfields : detail::kCodeRgb, 0};
    }
    if (!masks) {
        return {};
    }
    if (image.Masks.Alpha == 0) {
        return {kInfoSize, detail::kCodeBitfields, 12};
    }
    return {kV4Size, detail::kCodeBitfields, 0};
}

// The bytes of the profile stored after the pixels: a linked profile's name ends in a zero.
std::size_t StoredProfileBytes(const Image& image) {
    if (!image.Colour || image.Colour->Profile.empty()) {
        return 0;
    }
    switch (image.Colour->Type) {
        case kEmbeddedProfile:
            return image.Colour->Profile.size();
        case kLinkedProfile:
            return image.Colour->Profile.size() + 1;
        default:
            return 0;
    }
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
    out.U32(static_cast<std::uint32_t>(layout.ProfileOffset - layout.PixelOffset));
    out.I32(image.XPelsPerMeter);
    out.I32(image.YPelsPerMeter);
    out.U32(static_cast<std::uint32_t>(image.Palette.size()));
    out.U32(0);
}

// Three masks after a 40-byte header; four inside a longer one, zero when not used.
void WriteMasks(const Image& image, const HeaderChoice& choice, ByteWriter& out) {
    const bool stored = choice.Compression == detail::kCodeBitfields;
    if (choice.Size == kInfoSize) {
        if (stored) {
            out.U32(image.Masks.Red);
            out.U32(image.Masks.Green);
            out.U32(image.Masks.Blue);
        }
        return;
    }
    const ChannelMasks masks = stored ? image.Masks : ChannelMasks{};
    out.U32(masks.Red);
    out.U32(masks.Green);
    out.U32(masks.Blue);
    out.U32(masks.Alpha);
}

void WriteXyz(const CieXyz& xyz, ByteWriter& out) {
    out.I32(xyz.X);
    out.I32(xyz.Y);
    out.I32(xyz.Z);
}

void WriteColourSpace(const Image& image, const HeaderChoice& choice, const EncodedLayout& layout,
                      ByteWriter& out) {
    if (choice.Size != kV4Size && choice.Size != kV5Size) {
        return;
    }
    ColourSpace srgb;  // an alpha mask's header, when the picture has no colour space
    srgb.Type = kSrgb;
    const ColourSpace& colour = image.Colour ? *image.Colour : srgb;
    out.U32(colour.Type);
    WriteXyz(colour.Red, out);
    WriteXyz(colour.Green, out);
    WriteXyz(colour.Blue, out);
    out.U32(colour.GammaRed);
    out.U32(colour.GammaGreen);
    out.U32(colour.GammaBlue);
    if (choice.Size == kV4Size) {
        return;
    }
    out.U32(colour.Intent);
    const std::size_t profileBytes = layout.FileSize - layout.ProfileOffset;
    // The offset counts from the start of this header, which follows the file header.
    out.U32(profileBytes == 0
                ? 0
                : static_cast<std::uint32_t>(layout.ProfileOffset - detail::kFileHeaderSize));
    out.U32(static_cast<std::uint32_t>(profileBytes));
    out.U32(0);  // reserved
}

void WritePalette(const Image& image, ByteWriter& out) {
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
    const std::uint64_t profileOffset = pixelOffset + imageSize;
    const std::uint64_t fileSize = profileOffset + StoredProfileBytes(picture);
    if (fileSize > UINT32_MAX) {
        throw EUnwritable("The bitmap is too large for a BMP file (" + Number(fileSize) +
                          " bytes).");
    }
    return {static_cast<std::size_t>(fileSize), static_cast<std::size_t>(pixelOffset),
            static_cast<std::size_t>(rowBytes), static_cast<std::size_t>(profileOffset)};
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
    WriteMasks(picture, choice, out);
    WriteColourSpace(picture, choice, layout, out);
    WritePalette(picture, out);
    if (out.Position() != layout.PixelOffset) {
        throw std::invalid_argument("the layout was planned for another picture");
    }
}

void EncodeProfile(const Image& picture, const EncodedLayout& layout,
                   std::span<std::uint8_t> file) {
    const std::size_t bytes = StoredProfileBytes(picture);
    if (layout.FileSize - layout.ProfileOffset != bytes || file.size() < layout.FileSize) {
        throw std::invalid_argument("the layout was planned for another picture");
    }
    if (bytes == 0) {
        return;
    }
    const std::vector<std::uint8_t>& profile = picture.Colour->Profile;
    const auto to = file.begin() + static_cast<std::ptrdiff_t>(layout.ProfileOffset);
    std::fill(std::copy(profile.begin(), profile.end(), to),
              file.begin() + static_cast<std::ptrdiff_t>(layout.FileSize), std::uint8_t{0});
}

}  // namespace bmp
