/*
 * Reads the headers at the start of a BMP file and reduces the differing bitmap headers to one
 * DibHeader. ReadDibHeader takes the size field, which alone decides the version, runs the
 * matching Read function and passes its struct to a Describe overload. The Read functions share
 * one ByteReader that moves forward with each call, so the order of their statements is the file
 * layout. Longer versions are built on the shorter ones, in reading and in describing alike.
 * ProfileOf is a separate step that needs the finished DibHeader and the file's bytes.
 */
#include "formats/bmp/BmpHeaders.h"

#include <algorithm>
#include <string>

#include "formats/bmp/BmpErrors.h"
#include "formats/bmp/ByteReader.h"

namespace bmp::detail {
namespace {

// These sizes count the 4-byte size field itself: the core header is 4 + 4 * 2 = 12 bytes.
constexpr std::uint32_t kCoreSize = 12;
constexpr std::uint32_t kOs2ShortSize = 16;
constexpr std::uint32_t kInfoSize = 40;
constexpr std::uint32_t kInfoRgbMasksSize = 52;
constexpr std::uint32_t kInfoRgbaMasksSize = 56;
constexpr std::uint32_t kOs2LongSize = 64;
constexpr std::uint32_t kV4Size = 108;
constexpr std::uint32_t kV5Size = 124;

// Must agree with the switch in ReadDibHeader: a size accepted here without a case there would be
// read as a version 5 header.
bool IsKnownHeaderSize(std::uint32_t size) {
    switch (size) {
        case kCoreSize:
        case kOs2ShortSize:
        case kInfoSize:
        case kInfoRgbMasksSize:
        case kInfoRgbaMasksSize:
        case kOs2LongSize:
        case kV4Size:
        case kV5Size:
            return true;
        default:
            return false;
    }
}

// Both dimensions are unsigned 16-bit numbers, so this version cannot express a negative height.
CoreHeader ReadCore(ByteReader& in) {
    CoreHeader header;
    header.Width = in.U16();
    header.Height = in.U16();
    header.Planes = in.U16();
    header.BitCount = in.U16();
    return header;
}

// Expects the reader just past the size field and takes 36 bytes, ending at byte 40 of the header.
// ImageSize and ColoursImportant are not passed on by Describe, but reading them keeps the later
// fields in place.
InfoHeader ReadInfo(ByteReader& in) {
    InfoHeader header;
    header.Width = in.I32();
    header.Height = in.I32();
    header.Planes = in.U16();
    header.BitCount = in.U16();
    header.Compression = in.U32();
    header.ImageSize = in.U32();
    header.XPelsPerMeter = in.I32();
    header.YPelsPerMeter = in.I32();
    header.ColoursUsed = in.U32();
    header.ColoursImportant = in.U32();
    return header;
}

Os2V2Header ReadOs2V2(ByteReader& in, std::uint32_t size) {
    Os2V2Header header;
    header.Long = size == kOs2LongSize;
    // The 16-byte form ends after BitCount (4 + 12 bytes). The rest of Info keeps its zeros, which
    // read as uncompressed with no resolution.
    if (!header.Long) {
        header.Info.Width = in.I32();
        header.Info.Height = in.I32();
        header.Info.Planes = in.U16();
        header.Info.BitCount = in.U16();
        return header;
    }
    header.Info = ReadInfo(in);
    // Moves from byte 40 to byte 64, over the 24 OS/2-only bytes.
    in.Skip(kOs2LongSize - kInfoSize);
    return header;
}

InfoMasksHeader ReadInfoMasks(ByteReader& in, std::uint32_t size) {
    InfoMasksHeader header;
    header.Info = ReadInfo(in);
    header.Masks.Red = in.U32();
    header.Masks.Green = in.U32();
    header.Masks.Blue = in.U32();
    // Three masks bring the header to 40 + 12 = 52 bytes and the alpha mask to 56. In the shorter
    // form Alpha stays 0.
    header.HasAlphaMask = size == kInfoRgbaMasksSize;
    if (header.HasAlphaMask) {
        header.Masks.Alpha = in.U32();
    }
    return header;
}

CieXyz ReadXyz(ByteReader& in) {
    CieXyz xyz;
    xyz.X = in.I32();
    xyz.Y = in.I32();
    xyz.Z = in.I32();
    return xyz;
}

// Adds 16 bytes of masks, 4 of type, 36 of endpoints and 12 of gammas to the first 40, which makes
// 108. Intent is left at 0, as this version has no field for it.
V4Header ReadV4(ByteReader& in) {
    V4Header header;
    header.Info = ReadInfo(in);
    header.Masks.Red = in.U32();
    header.Masks.Green = in.U32();
    header.Masks.Blue = in.U32();
    header.Masks.Alpha = in.U32();
    ColourSpace& colour = header.Colour;
    colour.Type = in.U32();
    colour.Red = ReadXyz(in);
    colour.Green = ReadXyz(in);
    colour.Blue = ReadXyz(in);
    colour.GammaRed = in.U32();
    colour.GammaGreen = in.U32();
    colour.GammaBlue = in.U32();
    return header;
}

V5Header ReadV5(ByteReader& in) {
    V5Header header;
    header.V4 = ReadV4(in);
    // Stored in the nested version 4 colour space, so that Describe can pass the whole colour
    // space on as one value.
    header.V4.Colour.Intent = in.U32();
    header.ProfileOffset = in.U32();
    header.ProfileSize = in.U32();
    // The reserved last field, bringing the header from 120 to 124 bytes.
    in.Skip(4);
    return header;
}

// The common base of the overloads for every header but the 12-byte one. Width and height widen to
// 64 bits, where even a height of -2147483648 can be negated.
DibHeader Describe(const InfoHeader& info, HeaderKind kind, std::uint32_t size) {
    DibHeader dib;
    dib.Kind = kind;
    dib.Size = size;
    dib.Width = info.Width;
    dib.Height = info.Height;
    dib.Planes = info.Planes;
    dib.BitCount = info.BitCount;
    dib.Compression = info.Compression;
    dib.HasColoursUsed = true;
    dib.ColoursUsed = info.ColoursUsed;
    dib.XPelsPerMeter = info.XPelsPerMeter;
    dib.YPelsPerMeter = info.YPelsPerMeter;
    return dib;
}

// HasColoursUsed stays false, which tells a missing count from a stored 0. Palette entries take 3
// bytes here instead of the default 4.
DibHeader Describe(const CoreHeader& core) {
    DibHeader dib;
    dib.Kind = HeaderKind::Os2V1;
    dib.Size = kCoreSize;
    dib.Width = core.Width;
    dib.Height = core.Height;
    dib.Planes = core.Planes;
    dib.BitCount = core.BitCount;
    dib.PaletteEntrySize = 3;
    return dib;
}

DibHeader Describe(const Os2V2Header& os2, std::uint32_t size) {
    DibHeader dib = Describe(os2.Info, HeaderKind::Os2V2, size);
    // Needed because codes 3 and 4 mean something else in OS/2 headers; without it they would pass
    // for the Windows ones.
    dib.Os2Compression = true;
    return dib;
}

DibHeader Describe(const InfoMasksHeader& header, std::uint32_t size) {
    DibHeader dib =
        Describe(header.Info, header.HasAlphaMask ? HeaderKind::InfoV3 : HeaderKind::InfoV2, size);
    // Says that the header has mask fields, whatever its compression code is.
    dib.MasksInHeader = true;
    dib.Masks = header.Masks;
    return dib;
}

// Serves versions 4 and 5, so the caller gives kind and size. Colour is filled in here alone, and
// stays empty for the earlier versions.
DibHeader Describe(const V4Header& header, HeaderKind kind, std::uint32_t size) {
    DibHeader dib = Describe(header.Info, kind, size);
    dib.MasksInHeader = true;
    dib.Masks = header.Masks;
    dib.Colour = header.Colour;
    return dib;
}

DibHeader Describe(const V5Header& header) {
    DibHeader dib = Describe(header.V4, HeaderKind::V5, kV5Size);
    dib.ProfileOffset = header.ProfileOffset;
    dib.ProfileSize = header.ProfileSize;
    return dib;
}

bool HasProfile(std::uint32_t type) {
    return type == kEmbeddedProfile || type == kLinkedProfile;
}

}  // namespace

FileHeader ReadFileHeader(std::span<const std::uint8_t> file) {
    // The reader sees at most 14 bytes, so no field can be taken from the bitmap header behind
    // them.
    ByteReader in(file.first(std::min(file.size(), kFileHeaderSize)), "14-byte file header");
    const std::uint8_t first = in.U8();
    const std::uint8_t second = in.U8();
    if (first != 'B' || second != 'M') {
        // The signatures BA, CI, CP, IC and PT belong to known OS/2 files and get the unsupported
        // error; any other start is reported as not a BMP.
        if ((first == 'B' && second == 'A') || (first == 'C' && (second == 'I' || second == 'P')) ||
            (first == 'I' && second == 'C') || (first == 'P' && second == 'T')) {
            throw EUnsupported("OS/2 icon, pointer and bitmap-array files are not supported.");
        }
        throw EMalformed("This is not a BMP file: it does not start with \"BM\".");
    }
    FileHeader header;
    header.DeclaredFileSize = in.U32();
    in.Skip(4);  // reserved
    header.PixelOffset = in.U32();
    return header;
}

DibHeader ReadDibHeader(std::span<const std::uint8_t> file) {
    // The offset is capped because subspan must not start past the end; a file shorter than 14
    // bytes gives an empty span.
    const auto afterFileHeader = file.subspan(std::min(file.size(), kFileHeaderSize));
    const std::uint32_t size = ByteReader(afterFileHeader, "bitmap header size field").U32();
    if (!IsKnownHeaderSize(size)) {
        throw EMalformed("The BMP file has a bitmap header of " + std::to_string(size) +
                         " bytes, which is not a known header size.");
    }
    const std::string region = std::to_string(size) + "-byte bitmap header";
    // Cut to the declared size, so a header read cannot run on into the palette or pixels.
    ByteReader in(afterFileHeader.first(std::min<std::size_t>(afterFileHeader.size(), size)),
                  region);
    // Passes the size field already read above; each Read function starts right after it.
    in.Skip(4);
    switch (size) {
        case kCoreSize:
            return Describe(ReadCore(in));
        case kOs2ShortSize:
        case kOs2LongSize:
            return Describe(ReadOs2V2(in, size), size);
        case kInfoSize:
            return Describe(ReadInfo(in), HeaderKind::Info, size);
        case kInfoRgbMasksSize:
        case kInfoRgbaMasksSize:
            return Describe(ReadInfoMasks(in, size), size);
        case kV4Size:
            return Describe(ReadV4(in), HeaderKind::V4, size);
        case kV5Size:
        default:  // no other size passed IsKnownHeaderSize
            return Describe(ReadV5(in));
    }
}

std::vector<std::uint8_t> ProfileOf(const DibHeader& dib, std::span<const std::uint8_t> file) {
    // A version 4 header has no profile fields, so its ProfileSize is 0 and it ends here even if
    // its type names a profile.
    if (!dib.Colour || !HasProfile(dib.Colour->Type) || dib.ProfileSize == 0) {
        return {};
    }
    // Summed in 64 bits: in 32 bits an offset of 4294967295 plus 14 would wrap to 13 and look
    // valid.
    const std::uint64_t start = std::uint64_t{kFileHeaderSize} + dib.ProfileOffset;
    // The first test keeps the subtraction from wrapping. In a 1000-byte file an offset of 900
    // starts at 914 and leaves 86 bytes, so a size of 87 gives no profile.
    if (start > file.size() || dib.ProfileSize > file.size() - start) {
        return {};
    }
    const auto profile = file.subspan(static_cast<std::size_t>(start), dib.ProfileSize);
    if (dib.Colour->Type == kEmbeddedProfile) {
        return {profile.begin(), profile.end()};
    }
    // For a linked profile the bytes are a file name, cut at the first zero; when there is none,
    // find gives the end and the whole range is kept.
    return {profile.begin(), std::find(profile.begin(), profile.end(), std::uint8_t{0})};
}

}  // namespace bmp::detail
