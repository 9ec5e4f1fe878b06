/*
 * Turns parsed BMP headers into a checked plan of where the masks, palette and pixel rows lie, and
 * throws for what cannot be decoded. PlanHeaders needs the headers alone, and its CompressionPlan
 * feeds PlanLayout, which also needs the file's bytes. PlanLayout fills one Layout step by step:
 * size, depth, kind and offsets come first, PlanPalette sizes the palette from them, and
 * PlanPixels tests the rows against the end of the file. PlanLayout does not repeat the depth and
 * dimension checks, so PlanHeaders must have accepted the same header before it runs.
 */
#include "formats/bmp/BmpLayout.h"

#include <algorithm>
#include <string>

#include "formats/bmp/BmpErrors.h"
#include "formats/bmp/BmpMasks.h"
#include "formats/bmp/BmpRules.h"
#include "formats/bmp/ByteReader.h"
#include "support/PictureLimits.h"

namespace bmp::detail {
namespace {

std::string Number(std::uint64_t value) {
    return std::to_string(value);
}

void CheckPlanesAndDepth(const DibHeader& dib) {
    if (dib.Planes != 1) {
        throw EMalformed("The BMP file claims " + Number(dib.Planes) +
                         " colour planes; a bitmap has exactly 1.");
    }
    if (IsSupportedDepth(dib.BitCount)) {
        return;
    }
    switch (dib.BitCount) {
        case 2:
            throw EUnsupported("BMP files with 2 bits per pixel are not supported.");
        case 0:
            return;  // only with JPEG or PNG content, refused with the compression
        case 64:
            throw EUnsupported("BMP files with 64 bits per pixel are not supported.");
        default:
            throw EMalformed("The BMP file claims " + Number(dib.BitCount) +
                             " bits per pixel, which is not a bitmap depth.");
    }
}

void RequireDepth(const DibHeader& dib, bool fits, const char* compression) {
    if (!fits) {
        throw EMalformed(std::string("The BMP file uses ") + compression + " compression with " +
                         Number(dib.BitCount) + " bits per pixel, which do not go together.");
    }
}

CompressionPlan PlanCompression(const DibHeader& dib) {
    const std::uint16_t bits = dib.BitCount;
    // Under OS/2 headers these two code numbers name other methods, so they are settled before the
    // switch, which would take them for bit fields or JPEG.
    if (dib.Os2Compression && dib.Compression == kCodeBitfields) {
        throw EUnsupported("BMP files with Huffman 1D compression are not supported.");
    }
    if (dib.Os2Compression && dib.Compression == kCodeJpeg) {
        throw EUnsupported("BMP files with RLE24 compression are not supported.");
    }
    switch (dib.Compression) {
        case kCodeRgb:
            // CheckPlanesAndDepth lets a depth of 0 through, so an uncompressed file claiming it
            // is refused here.
            RequireDepth(dib, bits != 0, "no");
            return {Compression::None, 0};
        case kCodeRle8:
            RequireDepth(dib, bits == 8, "RLE8");
            return {Compression::Rle8, 0};
        case kCodeRle4:
            RequireDepth(dib, bits == 4, "RLE4");
            return {Compression::Rle4, 0};
        case kCodeBitfields:
        case kCodeAlphaBitfields: {
            RequireDepth(dib, bits == 16 || bits == 32, "bit-field");
            const bool withAlpha = dib.Compression == kCodeAlphaBitfields;
            // Three 4-byte masks make 12 bytes and a fourth for alpha makes 16. The number both
            // tells ReadMasksAfterHeader whether to read alpha and pushes the palette offset back
            // in PlanLayout.
            return {Compression::Bitfields, dib.MasksInHeader ? 0u : (withAlpha ? 16u : 12u)};
        }
        case kCodeJpeg:
            throw EUnsupported("BMP files holding a JPEG picture are not supported.");
        case kCodePng:
            throw EUnsupported("BMP files holding a PNG picture are not supported.");
        default:
            throw EMalformed("The BMP file names compression method " + Number(dib.Compression) +
                             ", which is not a known method.");
    }
}

void CheckDimensions(const DibHeader& dib, Compression kind, std::uint64_t maxPixels) {
    if (dib.Width <= 0) {
        throw EMalformed("The BMP file claims a width of " + std::to_string(dib.Width) +
                         " pixels; it must be positive.");
    }
    if (dib.Height == 0) {
        throw EMalformed("The BMP file claims a height of " + std::to_string(dib.Height) +
                         " pixels.");
    }
    if (dib.Height < 0 && (kind == Compression::Rle8 || kind == Compression::Rle4)) {
        throw EMalformed("The BMP file stores compressed rows top-down, which is not allowed.");
    }
    // The signs are settled above, because a negative width cast to unsigned would become a huge
    // number.
    const std::uint64_t width = static_cast<std::uint64_t>(dib.Width);
    const std::uint64_t height =
        static_cast<std::uint64_t>(dib.Height < 0 ? -dib.Height : dib.Height);
    // The product is formed in 64 bits: 65536 x 65536 gives 4294967296, which 32 bits would wrap
    // to 0 and so let under the limit.
    if (width * height > maxPixels) {
        throw EUnsupported("The BMP file claims " + Number(width) + " x " + Number(height) +
                           " pixels, more than this program accepts (" + Number(maxPixels) + ").");
    }
}

ChannelMasks ReadMasksAfterHeader(const DibHeader& dib, std::size_t count,
                                  std::span<const std::uint8_t> file) {
    // The offset given to subspan must not exceed the span's size, so a header that reaches past
    // the end of the file leaves the reader an empty span.
    const std::size_t start = kFileHeaderSize + dib.Size;
    ByteReader in(file.subspan(std::min(file.size(), start)), "channel masks");
    ChannelMasks masks;
    masks.Red = in.U32();
    masks.Green = in.U32();
    masks.Blue = in.U32();
    if (count == 16) {
        masks.Alpha = in.U32();
    }
    return masks;
}

ChannelMasks PlanMasks(const DibHeader& dib, const CompressionPlan& plan,
                       std::span<const std::uint8_t> file) {
    if (plan.Kind != Compression::Bitfields) {
        return DefaultMasks(dib.BitCount);
    }
    ChannelMasks masks = plan.MasksAfterHeader != 0
                             ? ReadMasksAfterHeader(dib, plan.MasksAfterHeader, file)
                             : dib.Masks;
    // Masks from the file are checked whether they came from inside the header or after it; the
    // default ones are constants and skip this.
    CheckMasks(masks, dib.BitCount);
    return masks;
}

void PlanPalette(const DibHeader& dib, std::size_t pixelOffset, std::size_t fileSize,
                 Layout& layout) {
    const std::size_t entry = dib.PaletteEntrySize;
    const std::size_t addressable = AddressableEntries(dib.BitCount);
    const bool implicit = !dib.HasColoursUsed || dib.ColoursUsed == 0;
    // Sizes are unsigned, so each subtraction is guarded: a palette offset past the end must give
    // 0 entries, not a wrapped, enormous count.
    const std::size_t available = fileSize > layout.PaletteOffset
                                      ? (fileSize - layout.PaletteOffset) / entry
                                      : std::size_t{0};
    std::size_t stored = 0;
    if (implicit) {
        // Without a count, the palette is as long as the depth allows, unless the pixels start
        // earlier: writers of short palettes rely on that.
        const std::size_t room = pixelOffset > layout.PaletteOffset
                                     ? (pixelOffset - layout.PaletteOffset) / entry
                                     : std::size_t{0};
        // With the palette at byte 54, the pixels at byte 118 and 4-byte entries, room is 16, so
        // an 8-bit picture gets 16 colours instead of 256. The end of the file needs no test here,
        // since the entries stop at the pixel offset and PlanPixels refuses an offset past the
        // end.
        stored = std::min(addressable, room);
    } else {
        stored = dib.ColoursUsed;
        // Counts of entries are compared, not bytes, so a huge declared count is not multiplied
        // and cannot overflow.
        if (stored > available) {
            throw ETruncated("The BMP file's palette of " + Number(stored) +
                             " colours runs past the end of the file.");
        }
    }
    if (IsIndexed(dib.BitCount) && stored == 0) {
        throw EMalformed("The BMP file has " + Number(dib.BitCount) +
                         " bits per pixel but no palette.");
    }
    layout.PaletteEntrySize = entry;
    layout.PaletteEntriesStored = stored;
    // An 8-bit file declaring 300 colours has 300 stored but 256 kept, as no pixel can name the
    // rest. At depths without indices the whole declared palette is kept.
    layout.PaletteEntriesKept = IsIndexed(dib.BitCount) ? std::min(stored, addressable) : stored;
}

void PlanPixels(std::span<const std::uint8_t> file, Layout& layout) {
    // The limit is the start of the palette, not its end, so an offset inside a declared palette
    // passes; PaletteRunsIntoPixels detects that case.
    if (layout.PixelOffset < layout.PaletteOffset) {
        throw EMalformed("The BMP file's pixel data offset " + Number(layout.PixelOffset) +
                         " points into its headers.");
    }
    // This must come before the subtraction from the file size below, which would wrap for an
    // offset past the end. An offset equal to the size passes here, and uncompressed pixels then
    // fail the length check.
    if (layout.PixelOffset > file.size()) {
        throw ETruncated("The BMP file's pixel data would start at byte " +
                         Number(layout.PixelOffset) + ", past its end (" + Number(file.size()) +
                         " bytes).");
    }
    // A 24-bit picture 3 pixels wide and 2 rows high has 72 bits in a row, which is 9 bytes padded
    // to 12. It needs 12 + 9 = 21 bytes, not 24.
    const std::uint64_t rowBits =
        std::uint64_t{static_cast<std::uint32_t>(layout.Width)} * layout.BitsPerPixel;
    layout.RowBytes = static_cast<std::size_t>(
        RowBytes(static_cast<std::uint32_t>(layout.Width), layout.BitsPerPixel));
    if (layout.Kind == Compression::Rle8 || layout.Kind == Compression::Rle4) {
        return;  // the decoder bounds itself by the stream and the picture
    }
    // The padding of the last row is not needed, and some writers leave it out.
    const std::uint64_t needed =
        std::uint64_t{layout.RowBytes} * static_cast<std::uint64_t>(layout.Height - 1) +
        (rowBits + 7) / 8;
    if (needed > file.size() - layout.PixelOffset) {
        throw ETruncated("The BMP file is cut short: its pixels need " + Number(needed) +
                         " bytes from byte " + Number(layout.PixelOffset) + ", but the file has " +
                         Number(file.size()) + " bytes.");
    }
}

}  // namespace

CompressionPlan PlanHeaders(const DibHeader& dib, std::uint64_t maxPixels) {
    CheckPlanesAndDepth(dib);
    const CompressionPlan compression = PlanCompression(dib);
    // This check comes last because it needs the compression kind to refuse top-down run-length
    // rows.
    CheckDimensions(dib, compression.Kind, std::min(maxPixels, kMaxPicturePixels));
    return compression;
}

Layout PlanLayout(const FileHeader& fileHeader, const DibHeader& dib,
                  const CompressionPlan& compression, std::span<const std::uint8_t> file) {
    Layout layout;
    // The narrowing relies on CheckDimensions: neither size is zero, so each is at most the pixel
    // limit that bounds their product.
    layout.Width = static_cast<std::int32_t>(dib.Width);
    layout.Height = static_cast<std::int32_t>(dib.Height < 0 ? -dib.Height : dib.Height);
    layout.TopDown = dib.Height < 0;
    layout.BitsPerPixel = dib.BitCount;
    layout.Kind = compression.Kind;
    layout.Masks = PlanMasks(dib, compression, file);
    // PlanPalette and PlanPixels both measure from this offset, so it is set before either runs. A
    // 40-byte header followed by 12 bytes of masks puts the palette at 14 + 40 + 12 = 66.
    layout.PaletteOffset = kFileHeaderSize + dib.Size + compression.MasksAfterHeader;
    layout.PixelOffset = fileHeader.PixelOffset;
    PlanPalette(dib, layout.PixelOffset, file.size(), layout);
    PlanPixels(file, layout);
    return layout;
}

}  // namespace bmp::detail
