#include "tests/bmp/BmpBuilder.h"

#include <algorithm>

namespace bmp::testing {
namespace {

void Put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    Put16(out, value);
    Put16(out, value >> 16);
}

std::size_t MaskBytesAfterHeader(const BmpFields& fields) {
    return fields.HeaderSize == 40 ? 4 * fields.Masks.size() : 0;
}

void PutHeader(const BmpFields& fields, std::vector<std::uint8_t>& out) {
    Put32(out, fields.HeaderSize);
    if (fields.HeaderSize == 12) {
        Put16(out, static_cast<std::uint32_t>(fields.Width));
        Put16(out, static_cast<std::uint32_t>(fields.Height));
        Put16(out, fields.Planes);
        Put16(out, fields.BitCount);
        return;
    }
    const std::size_t start = out.size() - 4;
    Put32(out, static_cast<std::uint32_t>(fields.Width));
    Put32(out, static_cast<std::uint32_t>(fields.Height));
    Put16(out, fields.Planes);
    Put16(out, fields.BitCount);
    if (fields.HeaderSize >= 40) {
        Put32(out, fields.Compression);
        Put32(out, static_cast<std::uint32_t>(fields.Pixels.size()));
        Put32(out, 2835);
        Put32(out, 2835);
        Put32(out, fields.ColoursUsed);
        Put32(out, 0);
    }
    for (std::uint32_t mask : fields.Masks) {
        Put32(out, mask);
    }
    // A lying header size is written as it is, but the header is never padded beyond the
    // largest real one.
    while (out.size() < start + std::min<std::uint32_t>(fields.HeaderSize, 124)) {
        out.push_back(0);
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
    std::vector<std::uint8_t> out = {'B', 'M'};
    const std::size_t pixelOffset = PixelOffsetOf(fields);
    Put32(out, static_cast<std::uint32_t>(pixelOffset + fields.Pixels.size()));
    Put32(out, 0);
    Put32(out, fields.PixelOffset.value_or(static_cast<std::uint32_t>(pixelOffset)));
    PutHeader(fields, out);
    for (std::uint32_t colour : fields.Palette) {
        out.push_back(static_cast<std::uint8_t>(colour));
        out.push_back(static_cast<std::uint8_t>(colour >> 8));
        out.push_back(static_cast<std::uint8_t>(colour >> 16));
        if (fields.HeaderSize != 12) {
            out.push_back(0);
        }
    }
    out.insert(out.end(), fields.Pixels.begin(), fields.Pixels.end());
    return out;
}

}  // namespace bmp::testing
