/*
 * Decodes the first picture of a TIFF file held in memory into an Image with its pixels unpacked
 * and its carried tags. Decode runs its checks in a fixed order: the directory's values, the
 * library's reading of it against the headers, then the blocks against the file's size. After
 * these it builds the Image without pixels, sizes the pixel buffer, and has ReadTiles or
 * ReadStrips fill it. The readers put samples straight into their final places, and CheckDecoded
 * follows each library read, so that a damaged file ends in an exception and not in a partly
 * filled picture.
 */
#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "formats/tiff/TiffBlocks.h"
#include "formats/tiff/TiffCarriedTags.h"
#include "formats/tiff/TiffErrors.h"
#include "formats/tiff/TiffImage.h"
#include "formats/tiff/TiffLibrary.h"
#include "formats/tiff/TiffSamples.h"
#include "formats/tiff/TiffStructure.h"

namespace tif {
namespace {

std::string Number(std::uint64_t value) {
    return std::to_string(value);
}

// The library reads the first directory itself: it must be the one ReadHeaders judged, or the
// checks made on that one say nothing of what the library is about to read.
void CheckDirectoryAsJudged(TIFF* tiff, const HeaderSummary& headers) {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint16_t bits = 0;
    std::uint16_t samples = 0;
    std::uint16_t photometric = 0;
    std::uint16_t compression = 0;
    std::uint16_t planar = 0;
    // The defaulted getters give a tag the file omits its standard value, such as 1 for
    // SamplesPerPixel, where a plain TIFFGetField would leave the 0 set above and make a valid
    // file look different.
    TIFFGetFieldDefaulted(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    // With one sample to a pixel both layouts store the same bytes, so PlanarConfig 2 counts as
    // separate from two samples up.
    const bool separate = planar == PLANARCONFIG_SEPARATE && samples > 1;
    if (width != headers.Width || height != headers.Height || bits != headers.BitsPerSample ||
        samples != SamplesPerPixel(headers.Colour, headers.Extra) ||
        photometric != static_cast<std::uint16_t>(headers.Colour) ||
        compression != headers.Compression || separate != headers.SeparatePlanes ||
        (TIFFIsTiled(tiff) != 0) != headers.Tiled) {
        throw EMalformed("The TIFF library reads another directory than the file's first.");
    }
}

bool TakesPredictor(std::uint16_t compression) {
    return compression == kLzw || compression == kAdobeDeflate || compression == kDeflate ||
           compression == kLzma || compression == kZstd;
}

// The predictor the library undoes, for the codecs that have one: the others take no notice of
// the tag, and the picture is written without it.
std::uint16_t PredictorOf(TIFF* tiff, const HeaderSummary& headers) {
    // For these codecs the tag is not even read, so a stray or odd value in it does not refuse the
    // file.
    if (!TakesPredictor(headers.Compression)) {
        return kNoPredictor;
    }
    std::uint16_t predictor = kNoPredictor;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PREDICTOR, &predictor);
    if (predictor == kNoPredictor) {
        return predictor;
    }
    if (predictor != kHorizontalPredictor) {
        throw EUnsupported("The TIFF file's pixels are stored with predictor " + Number(predictor) +
                           "; Torvelle reads predictors 1 and 2 alone.");
    }
    if (headers.BitsPerSample != 8 && headers.BitsPerSample != 16) {
        throw EUnsupported("The TIFF file's " + Number(headers.BitsPerSample) +
                           "-bit samples are stored as differences (predictor 2), which the TIFF "
                           "library undoes for 8 and 16 bits alone.");
    }
    return predictor;
}

// A channel of a colour map holds an 8-bit value v as v * 257, or as v * 256 in Pillow's files.
bool AllMultiplesOf(const std::vector<ColourMapEntry>& map, std::uint16_t step) {
    return std::all_of(map.begin(), map.end(), [step](const ColourMapEntry& entry) {
        return entry.Red % step == 0 && entry.Green % step == 0 && entry.Blue % step == 0;
    });
}

std::vector<ColourMapEntry> ColourMapOf(TIFF* tiff, int bits) {
    std::uint16_t* red = nullptr;
    std::uint16_t* green = nullptr;
    std::uint16_t* blue = nullptr;
    if (TIFFGetField(tiff, TIFFTAG_COLORMAP, &red, &green, &blue) != 1 || red == nullptr) {
        throw EMalformed("The TIFF file's palette picture has no colour map (ColorMap).");
    }
    std::vector<ColourMapEntry> map;
    // The library's three arrays have 2^bits values each: 16 for 4 bits, 256 for 8. `bits` comes
    // from the headers, which CheckDirectoryAsJudged has found equal to the library's own.
    for (std::size_t i = 0; i < std::size_t{1} << bits; ++i) {
        map.push_back({red[i], green[i], blue[i]});
    }
    // One step must fit the whole map. Full intensity is 65535 = 255 * 257 in one form and 65280 =
    // 255 * 256 in the other; a map with both is refused, as 65535 is no multiple of 256 and 65280
    // none of 257.
    if (!AllMultiplesOf(map, 257) && !AllMultiplesOf(map, 256)) {
        throw EUnsupported(
            "The TIFF file's colour map holds colours of more than 8 bits a channel, which "
            "Torvelle cannot hold exactly in a palette.");
    }
    return map;
}

// Refuses the file when the library reports a fault or warns while decoding: it warns of data it
// found damaged or cut short and goes on, filling in what was missing.
void CheckDecoded(detail::LibraryHandle& library, bool succeeded) {
    // Words left from an earlier call would be blamed on this read, which is why Decode takes them
    // once before the first one. A failed read without a message gets a general one.
    const detail::LibraryWords words = library.TakeWords();
    if (!succeeded || !words.Error.empty()) {
        throw EMalformed(
            "The TIFF file is damaged: " +
            (words.Error.empty() ? std::string("its pixels cannot be decoded") : words.Error) +
            ".");
    }
    if (!words.Warning.empty()) {
        throw EMalformed("The TIFF file is damaged: " + words.Warning + ".");
    }
}

// Rows of strips, read one at a time, the planes one after the other.
void ReadStrips(detail::LibraryHandle& library, const detail::Blocks& blocks, Image& image) {
    TIFF* tiff = library.Handle();
    std::vector<std::uint8_t> row(static_cast<std::size_t>(blocks.RowBytes));
    const std::size_t pixelBytes = static_cast<std::size_t>(BytesPerPixel(image));
    const std::size_t sampleBytes = image.BitsPerSample > 8 ? 2 : 1;
    // Planes are the outer loop so that rows are asked for in the order they are stored.
    // Compressed strips decode forwards: switching planes at each row would make the library start
    // strips over again.
    for (std::uint32_t plane = 0; plane < blocks.Planes; ++plane) {
        for (std::uint32_t y = 0; y < image.Height; ++y) {
            const bool read =
                TIFFReadScanline(tiff, row.data(), y, static_cast<std::uint16_t>(plane)) == 1;
            CheckDecoded(library, read);
            // For 8-bit RGB in separate planes, 100 pixels wide, row 2 of plane 1 starts at 2 *
            // 100 * 3 + 1 = 601. Its samples then go 3 bytes apart, to 601, 604 and so on, leaving
            // room for the other planes. With a single plane the samples follow each other
            // directly.
            std::uint8_t* out = image.Pixels.data() + std::size_t{y} * image.Width * pixelBytes +
                                plane * sampleBytes;
            detail::UnpackSamples(row.data(), blocks.SamplesPerRow(image.Width),
                                  image.BitsPerSample, out,
                                  blocks.Planes > 1 ? pixelBytes : sampleBytes);
        }
    }
}

// Whole tiles, each put where it lies and cut at the picture's right and bottom edges.
void ReadTiles(detail::LibraryHandle& library, const detail::Blocks& blocks, Image& image) {
    TIFF* tiff = library.Handle();
    std::vector<std::uint8_t> tile(static_cast<std::size_t>(blocks.RowBytes * blocks.Rows));
    const std::size_t pixelBytes = static_cast<std::size_t>(BytesPerPixel(image));
    const std::size_t sampleBytes = image.BitsPerSample > 8 ? 2 : 1;
    for (std::uint32_t plane = 0; plane < blocks.Planes; ++plane) {
        for (std::uint32_t top = 0; top < image.Height; top += blocks.Rows) {
            for (std::uint32_t left = 0; left < image.Width; left += blocks.Columns) {
                const std::uint32_t index =
                    TIFFComputeTile(tiff, left, top, 0, static_cast<std::uint16_t>(plane));
                const tmsize_t decoded = TIFFReadEncodedTile(tiff, index, tile.data(),
                                                             static_cast<tmsize_t>(tile.size()));
                // A tile decodes to its full size even at the picture's edge, so fewer bytes count
                // as damage.
                CheckDecoded(library, decoded == static_cast<tmsize_t>(tile.size()));
                // With 256-pixel tiles a picture 1000 wide has its last column of tiles at 768 and
                // keeps min(256, 232) = 232 columns of it; the rest is padding that would run into
                // the next row.
                const std::uint32_t columns = std::min(blocks.Columns, image.Width - left);
                const std::uint32_t rows = std::min(blocks.Rows, image.Height - top);
                for (std::uint32_t r = 0; r < rows; ++r) {
                    std::uint8_t* out = image.Pixels.data() +
                                        (std::size_t{top + r} * image.Width + left) * pixelBytes +
                                        plane * sampleBytes;
                    // The source moves on by the tile's full row, though fewer columns may be
                    // taken from it.
                    detail::UnpackSamples(tile.data() + r * blocks.RowBytes,
                                          blocks.SamplesPerRow(columns), image.BitsPerSample, out,
                                          blocks.Planes > 1 ? pixelBytes : sampleBytes);
                }
            }
        }
    }
}

Image ImageOf(TIFF* tiff, const HeaderSummary& headers, std::vector<std::string>& notKept) {
    Image image;
    // Assigns just the CarriedTags base of the image; the fields Image adds are set below, and
    // Decode fills in TagsLeftOut and Pixels.
    static_cast<CarriedTags&>(image) = detail::ReadCarriedTags(tiff, notKept);
    image.Width = headers.Width;
    image.Height = headers.Height;
    image.BitsPerSample = headers.BitsPerSample;
    image.Colour = headers.Colour;
    image.Extra = headers.Extra;
    image.Compression = headers.Compression;
    image.Predictor = PredictorOf(tiff, headers);
    image.BigEndian = headers.BigEndian;
    image.BigTiff = headers.BigTiff;
    if (headers.Colour == Photometric::Palette) {
        image.ColourMap = ColourMapOf(tiff, headers.BitsPerSample);
    }
    return image;
}

}  // namespace

Image Decode(std::span<const std::uint8_t> file, std::uint64_t maxPixels) {
    // The size is refused from the directory before the library allocates anything.
    return Decode(file, ReadHeaders(file, maxPixels));
}

// The headers must be those ReadHeaders gave for this same file. No pixel cap is applied here:
// that was done when they were read.
Image Decode(std::span<const std::uint8_t> file, const HeaderSummary& headers) {
    const detail::Chain chain = detail::WalkChain(file);
    if (!chain.First) {
        throw ETruncated("The TIFF file ends before its first directory does.");
    }
    // Comes before the handle is opened, because opening makes the library read the directory and
    // follow its values.
    detail::CheckValuesWithin(*chain.First, file.size());
    detail::LibraryHandle library(file, detail::MostLibraryAllocation(headers, file.size()));
    TIFF* tiff = library.Handle();
    CheckDirectoryAsJudged(tiff, headers);
    const detail::Blocks blocks = detail::BlocksOf(tiff, headers);
    // Comes before the pixels are allocated, so a short file claiming a huge picture costs no
    // memory for it.
    detail::CheckBlocksWithin(tiff, blocks, headers, file.size());

    std::vector<std::string> notKept;
    Image image = ImageOf(tiff, headers, notKept);
    image.TagsLeftOut = detail::TagsLeftOut(tiff, *chain.First);
    // The two lists do not overlap: TagsLeftOut passes over tags of a carried kind, and `notKept`
    // names just those of them whose values were refused.
    image.TagsLeftOut.insert(image.TagsLeftOut.end(), notKept.begin(), notKept.end());
    // Without this call a harmless warning about some tag would reach the first CheckDecoded,
    // which takes any warning for damage.
    library.TakeWords();  // what the library made of the directory's other tags is no concern
    // The readers write through raw pointers into this buffer, so it must have its full size
    // first. The product starts as a size_t so that it is not worked out in 32 bits.
    image.Pixels.resize(std::size_t{image.Width} * image.Height *
                        static_cast<std::size_t>(BytesPerPixel(image)));
    if (blocks.Tiled) {
        ReadTiles(library, blocks, image);
    } else {
        ReadStrips(library, blocks, image);
    }
    return image;
}

}  // namespace tif
