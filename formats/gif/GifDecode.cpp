#include <algorithm>
#include <string>
#include <vector>

#include "formats/gif/GifBlocks.h"
#include "formats/gif/GifErrors.h"
#include "formats/gif/GifImage.h"
#include "formats/gif/GifLibrary.h"
#include "formats/gif/GifRows.h"

namespace gif {
namespace {

// A code of the compressed pixels takes at least a bit more than the code size and stands for at
// most 4096 pixels (giflib's longest string).
constexpr std::uint64_t kMostPixelsOfACode = 4096;

std::string Number(std::uint64_t value) {
    return std::to_string(value);
}

// The file's first picture is the one ReadHeaders judged, or its checks say nothing of what is
// about to be allocated.
void CheckAsJudged(const detail::ImageDescriptor& picture, const HeaderSummary& headers) {
    if (picture.Width != headers.Width || picture.Height != headers.Height ||
        picture.Left != headers.Left || picture.Top != headers.Top) {
        throw EMalformed("The GIF file's picture is not the one its headers were read for.");
    }
}

// GIF allows codes of 2 to 8 bits for the colours (giflib takes 0 and 1 as well, with tables
// that make no sense).
void CheckCodeSize(const detail::PictureAt& picture) {
    if (picture.CodeSize < 2 || picture.CodeSize > 8) {
        throw EMalformed("The GIF file's compressed pixels start with a code size of " +
                         Number(picture.CodeSize) + " bits; GIF allows 2 to 8.");
    }
}

// A file too short to hold the pixels its picture claims, even compressed at the best rate there
// is, is refused before the reader allocates for them: a file of a few bytes could otherwise cost
// a quarter of a gigabyte.
void CheckDataCanHoldPixels(const detail::PictureAt& picture) {
    const std::uint64_t codes = picture.DataBytes * 8 / (picture.CodeSize + 1u);
    const std::uint64_t pixels =
        std::uint64_t{picture.Descriptor.Width} * picture.Descriptor.Height;
    if (pixels > codes * kMostPixelsOfACode) {
        throw ETruncated("The GIF file's compressed pixels, " + Number(picture.DataBytes) +
                         " bytes, are too few to hold the " + Number(picture.Descriptor.Width) +
                         " x " + Number(picture.Descriptor.Height) + " pixels of its picture.");
    }
}

std::vector<Colour> ColoursOf(std::span<const std::uint8_t> table) {
    std::vector<Colour> colours;
    colours.reserve(table.size() / 3);
    for (std::size_t at = 0; at + 2 < table.size(); at += 3) {
        colours.push_back({table[at], table[at + 1], table[at + 2]});
    }
    return colours;
}

std::vector<Extension> ExtensionsOf(const std::vector<detail::ExtensionAt>& found) {
    std::vector<Extension> extensions;
    for (const detail::ExtensionAt& extension : found) {
        extensions.push_back(
            {extension.Label, {extension.SubBlocks.begin(), extension.SubBlocks.end()}});
    }
    return extensions;
}

Image ImageOf(const detail::FileMap& map) {
    Image image;
    image.Signature = map.Signature;
    image.ScreenWidth = map.Screen.Width;
    image.ScreenHeight = map.Screen.Height;
    image.ScreenFlags = map.Screen.Flags;
    image.Background = map.Screen.Background;
    image.AspectByte = map.Screen.AspectByte;
    image.GlobalTable = ColoursOf(map.GlobalTable);
    image.Before = ExtensionsOf(map.Before);
    const detail::ImageDescriptor& picture = map.Picture.Descriptor;
    image.Left = picture.Left;
    image.Top = picture.Top;
    image.Width = picture.Width;
    image.Height = picture.Height;
    image.ImageFlags = picture.Flags;
    image.LocalTable = ColoursOf(map.Picture.LocalTable);
    image.After = ExtensionsOf(map.After);
    return image;
}

void CheckColours(const Image& image) {
    if (ColourTable(image).empty()) {
        throw EUnsupported(
            "The GIF file's picture has no colour table, neither its own nor a global one: its "
            "colours are left to the viewer.");
    }
    const auto control = std::find_if(image.Before.rbegin(), image.Before.rend(),
                                      [](const Extension& e) { return e.Label == kControlLabel; });
    if (control != image.Before.rend() && !ControlFields(*control)) {
        throw EMalformed(
            "The GIF file's graphic control extension does not hold its 4 bytes of fields.");
    }
}

void SkipExtension(detail::Decoder& library) {
    int label = 0;
    GifByteType* block = nullptr;
    library.Check(DGifGetExtension(&library.File(), &label, &block));
    while (block != nullptr) {
        library.Check(DGifGetExtensionNext(&library.File(), &block));
    }
}

std::vector<std::uint8_t> ReadRows(detail::Decoder& library, const Image& image) {
    GifFileType* gif = &library.File();
    if (gif->Image.Width != static_cast<int>(image.Width) ||
        gif->Image.Height != static_cast<int>(image.Height)) {
        throw EMalformed("The GIF library reads another picture size than the file's blocks give.");
    }
    std::vector<std::uint8_t> pixels(std::size_t{image.Width} * image.Height);
    for (const std::uint32_t y : detail::StoredRowOrder(image.Height, IsInterlaced(image))) {
        library.Check(DGifGetLine(gif, pixels.data() + std::size_t{y} * image.Width,
                                  static_cast<int>(image.Width)));
    }
    return pixels;
}

// giflib reads the blocks again, passing over the extensions the walk has kept, and decodes the
// picture's rows.
std::vector<std::uint8_t> DecodePixels(std::span<const std::uint8_t> file, const Image& image) {
    detail::Decoder library(file);
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        library.Check(DGifGetRecordType(&library.File(), &type));
        if (type == EXTENSION_RECORD_TYPE) {
            SkipExtension(library);
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE) {
            throw EMalformed("The GIF library finds no picture where the file's blocks have one.");
        }
        library.Check(DGifGetImageDesc(&library.File()));
        return ReadRows(library, image);
    }
}

// giflib gives whatever index the codes say, up to the code size's reach.
void CheckIndices(const std::vector<std::uint8_t>& pixels, std::size_t tableSize) {
    const auto past = std::find_if(pixels.begin(), pixels.end(),
                                   [tableSize](std::uint8_t index) { return index >= tableSize; });
    if (past != pixels.end()) {
        throw EMalformed("The GIF file's picture names colour " + Number(*past) +
                         ", past the end of its colour table of " + Number(tableSize) +
                         " colours.");
    }
}

}  // namespace

Image Decode(std::span<const std::uint8_t> file, std::uint64_t maxPixels) {
    // The size is refused from the descriptors before anything is allocated for the pixels.
    return Decode(file, ReadHeaders(file, maxPixels));
}

Image Decode(std::span<const std::uint8_t> file, const HeaderSummary& headers) {
    const detail::FileMap map = detail::WalkFile(file);
    CheckAsJudged(map.Picture.Descriptor, headers);
    CheckCodeSize(map.Picture);
    Image image = ImageOf(map);
    CheckColours(image);
    CheckDataCanHoldPixels(map.Picture);
    image.Pixels = DecodePixels(file, image);
    CheckIndices(image.Pixels, ColourTable(image).size());
    return image;
}

}  // namespace gif
