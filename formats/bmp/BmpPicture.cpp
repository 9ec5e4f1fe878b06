/*
 * Prepares a picture from a whole file before its pixels are decoded, and finds pixels that point
 * beyond a short palette. PlanPicture lets PlanLayout check the file, then fills an Image from the
 * layout, the header and the palette bytes. CheckRowIndices and CheckValueIndices apply one rule
 * to two forms of the pixels, packed rows in the file and decoded values, and both return at once
 * when the palette covers what the depth can address.
 */
#include "formats/bmp/BmpPicture.h"

#include <string>

#include "formats/bmp/BmpErrors.h"
#include "formats/bmp/BmpHeaders.h"
#include "formats/bmp/BmpRules.h"
#include "support/LittleEndian.h"
#include "support/PackedBits.h"

namespace bmp::detail {
namespace {

// Reads without bounds checks of its own, relying on PlanLayout having placed the kept entries
// inside the file. Three bytes are taken from each entry while the step is the full entry size, so
// the fourth byte of a 4-byte entry is skipped.
std::vector<std::uint32_t> ReadPalette(std::span<const std::uint8_t> file, const Layout& layout) {
    std::vector<std::uint32_t> palette(layout.PaletteEntriesKept);
    std::size_t entry = layout.PaletteOffset;
    for (std::uint32_t& colour : palette) {
        colour = little_endian::U24(file, entry);  // blue, green, red
        entry += layout.PaletteEntrySize;
    }
    return palette;
}

[[noreturn]] void FailIndex(std::size_t x, std::size_t y, std::uint32_t index,
                            std::size_t entries) {
    throw EMalformed("The BMP file's pixel at column " + std::to_string(x) + ", row " +
                     std::to_string(y) + " uses palette entry " + std::to_string(index) +
                     ", but the palette has only " + std::to_string(entries) + ".");
}

bool PaletteIsShort(std::uint16_t bitsPerPixel, std::size_t entries) {
    return entries < AddressableEntries(bitsPerPixel);
}

}  // namespace

PlannedPicture PlanPicture(std::span<const std::uint8_t> file, const ParsedHeaders& headers) {
    const DibHeader& dib = headers.Dib;
    PlannedPicture planned{{}, PlanLayout(headers.File, dib, headers.Plan, file)};
    const Layout& layout = planned.Where;
    Image& image = planned.Picture;
    image.Width = layout.Width;
    image.Height = layout.Height;
    image.BitsPerPixel = layout.BitsPerPixel;
    image.Header = dib.Kind;
    image.LoadedCompression = layout.Kind;
    image.XPelsPerMeter = dib.XPelsPerMeter;
    image.YPelsPerMeter = dib.YPelsPerMeter;
    image.Masks = layout.Masks;
    image.Palette = ReadPalette(file, layout);
    if (dib.Colour) {
        image.Colour = *dib.Colour;
        image.Colour->Profile = ProfileOf(dib, file);
    }
    return planned;
}

void CheckRowIndices(std::span<const std::uint8_t> file, const Layout& layout,
                     std::size_t entries) {
    const int bits = layout.BitsPerPixel;
    if (!PaletteIsShort(layout.BitsPerPixel, entries)) {
        return;
    }
    const auto width = static_cast<std::uint32_t>(layout.Width);
    // The depth reaches the lambda as a compile-time constant, so the unpacking is chosen once and
    // not for each pixel.
    packed_bits::WithDepth(bits, [&](auto depth) {
        for (std::int32_t y = 0; y < layout.Height; ++y) {
            // y counts rows from the top, so the error names the first bad pixel as seen. In a
            // bottom-up picture of 3 rows, y = 0 is stored row 2.
            const std::int32_t r = layout.TopDown ? y : layout.Height - 1 - y;
            const std::uint8_t* row =
                file.data() + layout.PixelOffset + static_cast<std::size_t>(r) * layout.RowBytes;
            for (std::uint32_t x = 0; x < width; ++x) {
                const unsigned index = packed_bits::At<decltype(depth)::value>(row, x);
                if (index >= entries) {
                    FailIndex(x, static_cast<std::size_t>(y), index, entries);
                }
            }
        }
    });
}

void CheckValueIndices(const Image& image) {
    const std::size_t entries = image.Palette.size();
    if (!PaletteIsShort(image.BitsPerPixel, entries)) {
        return;
    }
    const std::size_t width = static_cast<std::size_t>(image.Width);
    for (std::size_t i = 0; i < image.Values.size(); ++i) {
        if (image.Values[i] >= entries) {
            // Values lie row after row from the top: at width 10, i = 23 is column 3, row 2.
            FailIndex(i % width, i / width, image.Values[i], entries);
        }
    }
}

}  // namespace bmp::detail
