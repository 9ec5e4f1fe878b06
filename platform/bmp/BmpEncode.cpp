/*
 * Writes an Image as an uncompressed BMP file, bottom row first. The image is checked completely
 * before anything is allocated, then the header form is chosen, the sizes are computed and one
 * zeroed buffer is filled. The later steps rely on those checks and on the zeroes, and do no range
 * checks of their own. How the picture was loaded plays no part: the header follows from depth and
 * masks, and a picture read from a run-length file is written as plain rows.
 */
#include <cstring>
#include <string>

#include "BmpErrors.h"
#include "BmpHeaders.h"
#include "BmpImage.h"
#include "BmpLayout.h"
#include "BmpMasks.h"
#include "BmpRules.h"
#include "LargePages.h"

namespace bmp {
namespace {

constexpr std::uint32_t kInfoSize = 40;
constexpr std::uint32_t kV4Size = 108;
constexpr std::uint32_t kColourSpaceSrgb = 0x73524742;  // 'sRGB'

std::string Number(std::uint64_t value) {
    return std::to_string(value);
}

// Indexed values are held to the palette's real size, not to what the depth could address: a 4-bit
// picture with 10 entries may use 0 to 9. At 32 bits every value fits, so the limit stays 0 and
// the scan is skipped.
void CheckValues(const Image& image) {
    std::uint32_t limit = 0;  // values must stay below it; 0 = any 32-bit value
    if (IsIndexed(image.BitsPerPixel)) {
        limit = static_cast<std::uint32_t>(image.Palette.size());
    } else if (image.BitsPerPixel == 16) {
        limit = 0x10000;
    } else if (image.BitsPerPixel == 24) {
        limit = 0x1000000;
    }
    if (limit == 0) {
        return;
    }
    for (std::uint32_t value : image.Values) {
        if (value >= limit) {
            throw EUnwritable("Cannot write a " + Number(image.BitsPerPixel) +
                              "-bit bitmap holding the stored value " + Number(value) + ".");
        }
    }
}

// The order matters: the sides must be known positive before they are cast to unsigned, and the
// depth and palette must be accepted before the values are judged by them.
void CheckEncodable(const Image& image) {
    if (image.Width <= 0 || image.Height <= 0) {
        throw EUnwritable("Cannot write a bitmap of " + std::to_string(image.Width) + " x " +
                          std::to_string(image.Height) + " pixels.");
    }
    // Multiplied in 64 bits, where two positive 32-bit sides cannot overflow.
    const std::uint64_t pixels = std::uint64_t{static_cast<std::uint32_t>(image.Width)} *
                                 static_cast<std::uint32_t>(image.Height);
    if (pixels > kMaxPixels || image.Values.size() != pixels) {
        throw EUnwritable("Cannot write a bitmap of " + std::to_string(image.Width) + " x " +
                          std::to_string(image.Height) + " pixels holding " +
                          Number(image.Values.size()) + " values.");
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
            detail::CheckMasks(image.Masks, bits);
        } catch (const EMalformed& fault) {
            throw EUnwritable(std::string("Cannot write the bitmap: ") + fault.what());
        }
    }
    CheckValues(image);
}

// How the masks are stored: not at all (the default layout), as three masks after a 40-byte
// header, or inside a version 4 header (the only common header with an alpha mask).
struct HeaderChoice {
    std::uint32_t Size = kInfoSize;
    std::uint32_t Compression = detail::kCodeRgb;
    std::uint32_t MaskBytesAfter = 0;
};

// Picks the plainest header that loses nothing. Default masks without alpha need no masks stored,
// other colour masks take 3 * 4 = 12 bytes after the 40-byte header, and any alpha mask needs
// version 4, which holds all four masks inside its own size and so adds no bytes after it.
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

// Puts numbers into a buffer low byte first, whatever the machine's own order: U32(40) writes 28
// 00 00 00 in hex. It never grows the buffer or checks its end, so the vector must be resized to
// the full file before writing starts.
class ByteWriter {
  public:
    explicit ByteWriter(std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
    void U16(std::uint16_t value) {
        U8(static_cast<std::uint8_t>(value));
        U8(static_cast<std::uint8_t>(value >> 8));
    }
    void U32(std::uint32_t value) {
        U16(static_cast<std::uint16_t>(value));
        U16(static_cast<std::uint16_t>(value >> 16));
    }
    void I32(std::int32_t value) { U32(static_cast<std::uint32_t>(value)); }
    void U8(std::uint8_t value) { bytes_[position_++] = value; }
    void Zeros(std::size_t count) { position_ += count; }  // the buffer starts zeroed
    std::uint8_t* Here() { return bytes_.data() + position_; }

  private:
    std::vector<std::uint8_t>& bytes_;
    std::size_t position_ = 0;
};

// The bytes written here must add up to pixelOffset exactly, because the rows are placed by that
// offset and not by the writer's position. A 24-bit picture without a palette takes 14 + 40 = 54.
void WriteHeaders(const Image& image, const HeaderChoice& choice, std::uint32_t fileSize,
                  std::uint32_t pixelOffset, std::uint32_t imageSize, ByteWriter& out) {
    out.U8('B');
    out.U8('M');
    out.U32(fileSize);
    out.U32(0);
    out.U32(pixelOffset);
    out.U32(choice.Size);
    out.I32(image.Width);
    // A positive height tells readers that the bottom row comes first, which is the order Encode
    // writes.
    out.I32(image.Height);
    out.U16(1);
    out.U16(image.BitsPerPixel);
    out.U32(choice.Compression);
    out.U32(imageSize);
    out.I32(image.XPelsPerMeter);
    out.I32(image.YPelsPerMeter);
    // The count is written out, so a palette shorter than the depth allows is read back at its own
    // length.
    out.U32(static_cast<std::uint32_t>(image.Palette.size()));
    out.U32(0);
    // Serves both forms: after a 40-byte header these are the 12 extra bytes, while in version 4
    // they are its first fields past 40. The block below then completes it: 40 + 12 + 4 + 4 + 48 =
    // 108.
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
        out.U8(static_cast<std::uint8_t>(colour));
        out.U8(static_cast<std::uint8_t>(colour >> 8));
        out.U8(static_cast<std::uint8_t>(colour >> 16));
        out.U8(0);
    }
}

// Packs one row of values at the given depth. It fills only the bytes that pixels occupy, so the
// padding at the row's end keeps the buffer's zeroes.
void PackRow(const std::uint32_t* values, std::int32_t width, int bits, std::uint8_t* row) {
    switch (bits) {
        case 1:
        case 4: {
            const int perByte = 8 / bits;
            for (std::int32_t x = 0; x < width; ++x) {
                // The leftmost pixel takes the highest bits. At 4 bits the shifts are 4 and then
                // 0, so values 3 and 10 make 0x3A; at 1 bit they run from 7 down to 0. Pixels are
                // joined with OR, which needs the row zeroed beforehand.
                const int shift = 8 - bits * (x % perByte + 1);
                row[x / perByte] |= static_cast<std::uint8_t>(values[x] << shift);
            }
            return;
        }
        case 8:
            for (std::int32_t x = 0; x < width; ++x) {
                row[x] = static_cast<std::uint8_t>(values[x]);
            }
            return;
        case 16:
            for (std::int32_t x = 0; x < width; ++x) {
                row[2 * x] = static_cast<std::uint8_t>(values[x]);
                row[2 * x + 1] = static_cast<std::uint8_t>(values[x] >> 8);
            }
            return;
        case 24:
            for (std::int32_t x = 0; x < width; ++x) {
                std::uint8_t* p = row + 3 * static_cast<std::size_t>(x);
                p[0] = static_cast<std::uint8_t>(values[x]);
                p[1] = static_cast<std::uint8_t>(values[x] >> 8);
                p[2] = static_cast<std::uint8_t>(values[x] >> 16);
            }
            return;
        default:
            std::memcpy(row, values, 4 * static_cast<std::size_t>(width));  // little-endian
            return;
    }
}

}  // namespace

std::vector<std::uint8_t> Encode(const Image& image) {
    CheckEncodable(image);
    const HeaderChoice choice = ChooseHeader(image);
    // Rows are padded to a multiple of 4 bytes: 3 pixels at 24 bits are 9 bytes and take 12.
    const std::uint64_t rowBytes =
        RowBytes(static_cast<std::uint32_t>(image.Width), image.BitsPerPixel);
    const std::uint64_t imageSize = rowBytes * static_cast<std::uint32_t>(image.Height);
    const std::uint64_t pixelOffset =
        detail::kFileHeaderSize + choice.Size + choice.MaskBytesAfter + 4 * image.Palette.size();
    const std::uint64_t fileSize = pixelOffset + imageSize;
    // The headers store sizes and offsets in 32 bits. Both the pixel offset and the image size are
    // parts of this sum, so this one test keeps all three casts below from cutting anything off.
    if (fileSize > UINT32_MAX) {
        throw EUnwritable("The bitmap is too large for a BMP file (" + Number(fileSize) +
                          " bytes).");
    }

    std::vector<std::uint8_t> file;
    // Reserve, advise, then resize: the resize is the first write to the memory, and it supplies
    // the zeroes that the header gaps, the packed pixels and the row padding depend on.
    file.reserve(fileSize);
    AdviseLargePages(file.data(), fileSize);
    file.resize(fileSize);
    ByteWriter out(file);
    WriteHeaders(image, choice, static_cast<std::uint32_t>(fileSize),
                 static_cast<std::uint32_t>(pixelOffset), static_cast<std::uint32_t>(imageSize),
                 out);
    const std::size_t width = static_cast<std::size_t>(image.Width);
    for (std::int32_t r = 0; r < image.Height; ++r) {
        // The image holds its top row first, so the file's row 0 is taken from the last one: with
        // a height of 3, rows 2, 1 and 0 are written in turn.
        const std::int32_t y = image.Height - 1 - r;  // bottom row first
        PackRow(image.Values.data() + static_cast<std::size_t>(y) * width, image.Width,
                image.BitsPerPixel,
                file.data() + pixelOffset + static_cast<std::size_t>(r) * rowBytes);
    }
    return file;
}

}  // namespace bmp
