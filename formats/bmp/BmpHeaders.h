#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "formats/bmp/BmpImage.h"

// The headers of a BMP file, one struct per version as stored, and the few facts the reader takes
// from whichever version a file carries.
namespace bmp::detail {

constexpr std::size_t kFileHeaderSize = 14;

// Compression codes as stored in the headers.
enum CompressionCode : std::uint32_t {
    kCodeRgb = 0,
    kCodeRle8 = 1,
    kCodeRle4 = 2,
    kCodeBitfields = 3,  // Huffman 1D in an OS/2 header
    kCodeJpeg = 4,       // RLE24 in an OS/2 header
    kCodePng = 5,
    kCodeAlphaBitfields = 6,
};

struct FileHeader {
    std::uint32_t DeclaredFileSize = 0;  // often wrong in real files, so never relied on
    std::uint32_t PixelOffset = 0;
};

// OS/2 1.x, 12 bytes.
struct CoreHeader {
    std::uint16_t Width = 0;
    std::uint16_t Height = 0;
    std::uint16_t Planes = 0;
    std::uint16_t BitCount = 0;
};

// The 40-byte header; also the start of every longer Windows header.
struct InfoHeader {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::uint16_t Planes = 0;
    std::uint16_t BitCount = 0;
    std::uint32_t Compression = 0;
    std::uint32_t ImageSize = 0;
    std::int32_t XPelsPerMeter = 0;
    std::int32_t YPelsPerMeter = 0;
    std::uint32_t ColoursUsed = 0;
    std::uint32_t ColoursImportant = 0;
};

// OS/2 2.x, 16 bytes (only up to BitCount) or 64 bytes: the 40-byte layout, then 24 bytes of
// OS/2-only fields (units, recording and rendering algorithms, colour encoding) this reader needs
// nothing from.
struct Os2V2Header {
    InfoHeader Info;
    bool Long = false;
};

// 52 bytes (red, green and blue masks) and 56 bytes (alpha mask too).
struct InfoMasksHeader {
    InfoHeader Info;
    ChannelMasks Masks;
    bool HasAlphaMask = false;
};

// 108 bytes: masks, then the colour space (type, endpoints, gamma).
struct V4Header {
    InfoHeader Info;
    ChannelMasks Masks;
    ColourSpace Colour;  // no intent nor profile
};

// 124 bytes: a version 4 header with rendering intent and an ICC profile reference.
struct V5Header {
    V4Header V4;
    std::uint32_t ProfileOffset = 0;  // from the start of this header
    std::uint32_t ProfileSize = 0;
};

// What the reader takes from any header version.
struct DibHeader {
    HeaderKind Kind = HeaderKind::Info;
    std::uint32_t Size = 0;
    std::int64_t Width = 0;
    std::int64_t Height = 0;
    std::uint16_t Planes = 0;
    std::uint16_t BitCount = 0;
    std::uint32_t Compression = kCodeRgb;
    bool Os2Compression = false;  // codes 3 and 4 mean Huffman 1D and RLE24
    bool HasColoursUsed = false;  // the OS/2 1.x header has no such field
    std::uint32_t ColoursUsed = 0;
    std::int32_t XPelsPerMeter = 0;
    std::int32_t YPelsPerMeter = 0;
    bool MasksInHeader = false;
    ChannelMasks Masks;
    std::size_t PaletteEntrySize = 4;
    // Version 4 and 5 headers; the profile is not read yet (ProfileOf finds it in the file).
    std::optional<ColourSpace> Colour;
    std::uint32_t ProfileOffset = 0;  // version 5, from the start of the header
    std::uint32_t ProfileSize = 0;
};

FileHeader ReadFileHeader(std::span<const std::uint8_t> file);

// Reads the header that follows the file header, whichever version its size field names.
DibHeader ReadDibHeader(std::span<const std::uint8_t> file);

// The bytes of the profile a version 5 header points to (an embedded profile, or a linked one's
// file name without its terminating zero), or none when they lie outside `file`: a broken
// reference leaves the picture readable, only without its profile.
std::vector<std::uint8_t> ProfileOf(const DibHeader& dib, std::span<const std::uint8_t> file);

}  // namespace bmp::detail
