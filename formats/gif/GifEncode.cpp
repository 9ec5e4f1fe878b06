/*
 * Writes an Image as a GIF file through giflib, in the order of the file's blocks: screen
 * descriptor, extensions, picture descriptor, rows, later extensions. CheckEncodable runs first
 * and throws EUnwritable before any giflib call, and the later steps rely on what it checked. The
 * two flag bytes are overwritten in the encoder's output right after giflib has written them, so
 * that they keep the bits the Image holds.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "formats/gif/GifErrors.h"
#include "formats/gif/GifImage.h"
#include "formats/gif/GifLibrary.h"
#include "formats/gif/GifRows.h"

namespace gif {
namespace {

// The largest number the two bytes of a side or place can hold.
constexpr std::uint32_t kMostSide = 65535;
constexpr std::size_t kScreenFlagsAt = 10;
// The flags follow the separator and four numbers of two bytes: 1 + 4 * 2 = 9.
constexpr std::size_t kImageFlagsFromSeparator = 9;
// In a descriptor's flag byte: whether a table follows, and how long it is.
constexpr std::uint8_t kTableFlag = 0x80;
constexpr std::uint8_t kTableSizeBits = 0x07;

std::string Number(std::uint64_t value) {
    return std::to_string(value);
}

// The fewest bits, at least 1, that number `entries` colours: 2 gives 1, 5 gives 3 and 256 gives
// 8.
int BitsFor(std::size_t entries) {
    int bits = 1;
    while ((std::size_t{1} << bits) < entries) {
        ++bits;
    }
    return bits;
}

void CheckTable(const std::vector<Colour>& table, const char* which) {
    const std::size_t entries = table.size();
    // An empty table passes, as it means there is none. A power of two shares no bit with the
    // number below it: 4 & 3 is 0, but 6 & 5 is 4, so 6 colours are refused.
    if (entries != 0 && (entries < 2 || entries > 256 || (entries & (entries - 1)) != 0)) {
        throw EUnwritable(std::string("A GIF file's ") + which +
                          " colour table holds a power of two from 2 to 256 colours, not " +
                          Number(entries) + ".");
    }
}

void CheckSides(const Image& image) {
    const std::uint32_t sides[] = {image.ScreenWidth, image.ScreenHeight, image.Left,
                                   image.Top,         image.Width,        image.Height};
    if (std::any_of(std::begin(sides), std::end(sides), [](auto s) { return s > kMostSide; })) {
        throw EUnwritable("A GIF file holds sides and places of at most 65535 pixels.");
    }
    // PutRows copies Width pixels at y * Width without checking bounds, so the pixels must fill
    // the picture exactly. The product is taken in std::size_t, as 65535 x 65535 would not fit a
    // signed 32-bit number.
    if (image.Width == 0 || image.Height == 0 ||
        image.Pixels.size() != std::size_t{image.Width} * image.Height) {
        throw EUnwritable("The picture's pixels do not fill its " + Number(image.Width) + " x " +
                          Number(image.Height) + " pixels.");
    }
}

void CheckEncodable(const Image& image) {
    CheckSides(image);
    CheckTable(image.GlobalTable, "global");
    CheckTable(image.LocalTable, "local");
    const std::size_t colours = ColourTable(image).size();
    if (colours == 0) {
        throw EUnwritable("The picture has no colour table, neither its own nor a global one.");
    }
    if (std::any_of(image.Pixels.begin(), image.Pixels.end(),
                    [colours](std::uint8_t index) { return index >= colours; })) {
        throw EUnwritable("The picture names a colour past the end of its table of " +
                          Number(colours) + " colours.");
    }
    for (const auto* extensions : {&image.Before, &image.After}) {
        for (const Extension& extension : *extensions) {
            // An empty answer from DataOf for bytes that are not empty is taken as a failure to
            // split them. An extension without any sub-blocks is let through, and PutExtension
            // writes just its leader and trailer.
            if (!extension.SubBlocks.empty() && DataOf(extension).empty()) {
                throw EUnwritable("An extension's sub-blocks do not hold together.");
            }
        }
    }
}

// A descriptor's flag byte as held, but for the bits that tell of its table: those come from the
// table itself.
std::uint8_t FlagsWith(std::uint8_t held, const std::vector<Colour>& table) {
    // Without a table only the top bit is cleared and the size bits stay as held. With one, held
    // flags 0x70 and 4 colours give 0x70 | 0x80 | (2 - 1) = 0xF1.
    if (table.empty()) {
        return held & ~kTableFlag;
    }
    return static_cast<std::uint8_t>((held & ~(kTableFlag | kTableSizeBits)) | kTableFlag |
                                     (BitsFor(table.size()) - 1));
}

void PutExtension(detail::Encoder& library, const Extension& extension) {
    GifFileType* gif = &library.File();
    library.Check(EGifPutExtensionLeader(gif, extension.Label));
    for (const std::span<const std::uint8_t> data : DataOf(extension)) {
        library.Check(EGifPutExtensionBlock(gif, static_cast<int>(data.size()), data.data()));
    }
    library.Check(EGifPutExtensionTrailer(gif));
}

void PutRows(detail::Encoder& library, const Image& image) {
    // One buffer serves for all rows. It is filled afresh for each, so what giflib changes in it
    // reaches neither the image nor the next row.
    std::vector<GifPixelType> row(image.Width);
    for (const std::uint32_t y : detail::StoredRowOrder(image.Height, IsInterlaced(image))) {
        // giflib masks the row it is given, in place.
        const auto first =
            image.Pixels.begin() + static_cast<std::ptrdiff_t>(std::size_t{y} * image.Width);
        std::copy_n(first, image.Width, row.begin());
        library.Check(EGifPutLine(&library.File(), row.data(), static_cast<int>(image.Width)));
    }
}

}  // namespace

std::vector<std::uint8_t> Encode(const Image& image) {
    CheckEncodable(image);
    detail::Encoder library;
    GifFileType* gif = &library.File();
    // The version and the aspect byte must be set before EGifPutScreenDesc, which writes both out.
    EGifSetGifVersion(gif, image.Signature == Version::Gif89a);
    gif->AspectByte = image.AspectByte;
    // Bits 4 to 6 of the flags hold the resolution less one, while giflib takes the full number of
    // bits: 0x70 gives 8.
    const int colourResolution = ((image.ScreenFlags >> 4) & 7) + 1;
    const detail::ColourMap global = detail::MapOf(image.GlobalTable);
    library.Check(EGifPutScreenDesc(gif, static_cast<int>(image.ScreenWidth),
                                    static_cast<int>(image.ScreenHeight), colourResolution,
                                    image.Background, global.get()));
    // giflib writes neither the sort flag nor the table size of a file without a table as read.
    library.Written().at(kScreenFlagsAt) = FlagsWith(image.ScreenFlags, image.GlobalTable);
    for (const Extension& extension : image.Before) {
        PutExtension(library, extension);
    }
    // Taken before giflib writes the descriptor, whose first byte is the separator. The offset
    // varies with the global table and the extensions before it.
    const std::size_t separator = library.Written().size();
    const detail::ColourMap local = detail::MapOf(image.LocalTable);
    library.Check(EGifPutImageDesc(gif, static_cast<int>(image.Left), static_cast<int>(image.Top),
                                   static_cast<int>(image.Width), static_cast<int>(image.Height),
                                   IsInterlaced(image), local.get()));
    library.Written().at(separator + kImageFlagsFromSeparator) =
        FlagsWith(image.ImageFlags, image.LocalTable);
    // giflib closes the compressed pixels once it has the last row it expects, so every row must
    // be in before the extensions that follow.
    PutRows(library, image);
    for (const Extension& extension : image.After) {
        PutExtension(library, extension);
    }
    return library.Finish();
}

}  // namespace gif
