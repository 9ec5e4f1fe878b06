/*
 * Writes a BMP file from its description: a 14-byte file header, the bitmap header, the palette
 * and the pixels, in that order. BuildBmp takes its pixel offset from the same arithmetic that
 * tests use to find a part of the file. Field values go out as given, unchecked, so a test can
 * make them contradict each other.
 */
#include "tests/bmp/BmpBuilder.h"

#include <algorithm>

#include "tests/support/ByteWriter.h"

namespace bmp::testing {
namespace {

// Only a 40-byte header has its masks behind it; a longer one counts them in its own size.
std::size_t MaskBytesAfterHeader(const BmpFields& fields) {
    return fields.HeaderSize == 40 ? 4 * fields.Masks.size() : 0;
}

void PutHeader(const BmpFields& fields, ByteWriter& out) {
    out.U32(fields.HeaderSize);
    if (fields.HeaderSize == 12) {
        out.U16(static_cast<std::uint16_t>(fields.Width));
        out.U16(static_cast<std::uint16_t>(fields.Height));
        out.U16(fields.Planes).U16(fields.BitCount);
        return;
    }
    // The size field already written belongs to the header, so its start lies 4 bytes back.
    const std::size_t start = out.Size() - 4;
    out.I32(fields.Width).I32(fields.Height).U16(fields.Planes).U16(fields.BitCount);
    if (fields.HeaderSize >= 40) {
        out.U32(fields.Compression).U32(static_cast<std::uint32_t>(fields.Pixels.size()));
        out.U32(2835).U32(2835).U32(fields.ColoursUsed).U32(0);
    }
    for (std::uint32_t mask : fields.Masks) {
        out.U32(mask);
    }
    // A lying header size is written as it is, but the header is never padded beyond the
    // largest real one.
    const std::size_t end = start + std::min<std::uint32_t>(fields.HeaderSize, 124);
    // A 108-byte header with four masks has 40 + 16 bytes so far and gets 52 zeros. A 40-byte
    // header with masks is already past its end, where the unsigned subtraction would wrap.
    if (out.Size() < end) {
        out.Zeros(end - out.Size());
    }
}

}  // namespace

std::size_t PaletteOffsetOf(const BmpFields& fields) {
    return 14 + fields.HeaderSize + MaskBytesAfterHeader(fields);
}

std::size_t PixelOffsetOf(const BmpFields& fields) {
    const std::size_t entry = fields.HeaderSize == 12 ? 3 : 4;
    return PaletteOffsetOf(fields) + entry * fields.Palette.size();
}

std::vector<std::uint8_t> BuildBmp(const BmpFields& fields) {
    ByteWriter out;
    const std::size_t pixelOffset = PixelOffsetOf(fields);
    out.U8('B').U8('M');
    // The file size follows the real layout even when PixelOffset overrides the offset written
    // next.
    out.U32(static_cast<std::uint32_t>(pixelOffset + fields.Pixels.size())).U32(0);
    out.U32(fields.PixelOffset.value_or(static_cast<std::uint32_t>(pixelOffset)));
    PutHeader(fields, out);
    for (std::uint32_t colour : fields.Palette) {
        // Blue, green and red, and a zero byte after a header longer than the OS/2 1.x one.
        out.U16(static_cast<std::uint16_t>(colour)).U8(static_cast<std::uint8_t>(colour >> 16));
        if (fields.HeaderSize != 12) {
            out.U8(0);
        }
    }
    return out.Append(fields.Pixels).Bytes();
}

}  // namespace bmp::testing
