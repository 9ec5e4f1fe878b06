/*
 * Turns the bytes of a BMP file into an Image. The headers are read first and PlanLayout makes
 * from them the one layout that the palette and pixel steps follow, with the caller's pixel limit
 * applied there. Palette indices are checked last, once the pixels exist, so an Image that is
 * returned has no pixel pointing past its palette.
 */
#include <string>

#include "BmpErrors.h"
#include "BmpHeaders.h"
#include "BmpImage.h"
#include "BmpLayout.h"
#include "BmpPixels.h"
#include "BmpRules.h"
#include "LargePages.h"

namespace bmp {
namespace {

using detail::Layout;

// Entries are stored blue first, so bytes 33 22 11 (hex) become 0x112233. A fourth byte, where the
// entry size has one, is stepped over. Nothing is checked against the file's end here: the layout
// must already place the kept entries inside it.
std::vector<std::uint32_t> ReadPalette(std::span<const std::uint8_t> file, const Layout& layout) {
    std::vector<std::uint32_t> palette(layout.PaletteEntriesKept);
    const std::uint8_t* entry = file.data() + layout.PaletteOffset;
    for (std::uint32_t& colour : palette) {
        colour = static_cast<std::uint32_t>(entry[0] | entry[1] << 8 | entry[2] << 16);
        entry += layout.PaletteEntrySize;
    }
    return palette;
}

// A palette as large as the depth can address needs no scan, since no stored value can exceed it.
// Otherwise the first bad pixel is reported by place: index 23 in a picture 10 wide is column 3,
// row 2, counted from zero.
void CheckPaletteIndices(const Image& image) {
    if (image.Palette.size() >= AddressableEntries(image.BitsPerPixel)) {
        return;
    }
    const std::size_t entries = image.Palette.size();
    for (std::size_t i = 0; i < image.Values.size(); ++i) {
        if (image.Values[i] >= entries) {
            const std::size_t width = static_cast<std::size_t>(image.Width);
            throw EMalformed("The BMP file's pixel at column " + std::to_string(i % width) +
                             ", row " + std::to_string(i / width) + " uses palette entry " +
                             std::to_string(image.Values[i]) + ", but the palette has only " +
                             std::to_string(entries) + ".");
        }
    }
}

}  // namespace

Image Decode(std::span<const std::uint8_t> file) {
    return Decode(file, kMaxPixels);
}

Image Decode(std::span<const std::uint8_t> file, std::uint64_t maxPixels) {
    const detail::FileHeader fileHeader = detail::ReadFileHeader(file);
    const detail::DibHeader dib = detail::ReadDibHeader(file);
    const Layout layout = detail::PlanLayout(fileHeader, dib, file, maxPixels);

    Image image;
    image.Width = layout.Width;
    image.Height = layout.Height;
    image.BitsPerPixel = layout.BitsPerPixel;
    image.Header = dib.Kind;
    image.LoadedCompression = layout.Kind;
    image.XPelsPerMeter = dib.XPelsPerMeter;
    image.YPelsPerMeter = dib.YPelsPerMeter;
    image.Masks = layout.Masks;
    image.Palette = ReadPalette(file, layout);
    const std::size_t pixels =
        static_cast<std::size_t>(layout.Width) * static_cast<std::size_t>(layout.Height);
    const bool compressed = layout.Kind == Compression::Rle8 || layout.Kind == Compression::Rle4;
    const auto stream = file.subspan(layout.PixelOffset);
    if (compressed) {
        detail::DecodeRle(stream, layout, nullptr);  // a dry walk: allocate only for a sound stream
    }
    // Reserving gives an address without writing to the memory, so the page advice comes before
    // the first write.
    image.Values.reserve(pixels);
    AdviseLargePages(image.Values.data(), pixels * sizeof(std::uint32_t));
    if (compressed) {
        // The run-length decoder writes through a bare pointer, so the vector must have its full
        // size first; DecodeRows gets the vector itself.
        image.Values.resize(pixels);  // zero: pixels the stream skips take palette entry 0
        detail::DecodeRle(stream, layout, image.Values.data());
    } else {
        detail::DecodeRows(file, layout, image.Values);
    }
    CheckPaletteIndices(image);
    return image;
}

}  // namespace bmp
