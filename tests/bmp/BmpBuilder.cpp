#include "BmpBuilder.h"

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

std::size_t MaskBytesAfterHeader(const BmpSpec& spec) {
    return spec.HeaderSize == 40 ? 4 * spec.Masks.size() : 0;
}

void PutHeader(const BmpSpec& spec, std::vector<std::uint8_t>& out) {
    Put32(out, spec.HeaderSize);
    if (spec.HeaderSize == 12) {
        Put16(out, static_cast<std::uint32_t>(spec.Width));
        Put16(out, static_cast<std::uint32_t>(spec.Height));
        Put16(out, spec.Planes);
        Put16(out, spec.BitCount);
        return;
    }
    const std::size_t start = out.size() - 4;
    Put32(out, static_cast<std::uint32_t>(spec.Width));
    Put32(out, static_cast<std::uint32_t>(spec.Height));
    Put16(out, spec.Planes);
    Put16(out, spec.BitCount);
    if (spec.HeaderSize >= 40) {
        Put32(out, spec.Compression);
        Put32(out, static_cast<std::uint32_t>(spec.Pixels.size()));
        Put32(out, 2835);
        Put32(out, 2835);
        Put32(out, spec.ColoursUsed);
        Put32(out, 0);
    }
    for (std::uint32_t mask : spec.Masks) {
        Put32(out, mask);
    }
    // A lying header size is written as it is, but the header is never padded beyond the
    // largest real one.
    while (out.size() < start + std::min<std::uint32_t>(spec.HeaderSize, 124)) {
        out.push_back(0);
    }
}

}  // namespace

std::size_t PaletteOffsetOf(const BmpSpec& spec) {
    return 14 + spec.HeaderSize + MaskBytesAfterHeader(spec);
}

std::size_t PixelOffsetOf(const BmpSpec& spec) {
    const std::size_t entry = spec.HeaderSize == 12 ? 3 : 4;
    return PaletteOffsetOf(spec) + entry * spec.Palette.size();
}

std::vector<std::uint8_t> BuildBmp(const BmpSpec& spec) {
    std::vector<std::uint8_t> out = {'B', 'M'};
    const std::size_t pixelOffset = PixelOffsetOf(spec);
    Put32(out, static_cast<std::uint32_t>(pixelOffset + spec.Pixels.size()));
    Put32(out, 0);
    Put32(out, spec.PixelOffset.value_or(static_cast<std::uint32_t>(pixelOffset)));
    PutHeader(spec, out);
    for (std::uint32_t colour : spec.Palette) {
        out.push_back(static_cast<std::uint8_t>(colour));
        out.push_back(static_cast<std::uint8_t>(colour >> 8));
        out.push_back(static_cast<std::uint8_t>(colour >> 16));
        if (spec.HeaderSize != 12) {
            out.push_back(0);
        }
    }
    out.insert(out.end(), spec.Pixels.begin(), spec.Pixels.end());
    return out;
}

}  // namespace bmp::testing
