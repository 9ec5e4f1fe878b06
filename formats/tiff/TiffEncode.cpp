/*
 * Turns an Image into the bytes of a TIFF file built in memory. Encode checks the picture, opens a
 * library handle on a memory file, sets the layout tags, then the carried ones, writes the rows
 * from the top down and takes the bytes once the handle is gone. What the library says on the way
 * is collected through the handle after the tags and after each row, and an error among it becomes
 * EUnwritable.
 */
#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "formats/tiff/TiffCarriedTags.h"
#include "formats/tiff/TiffErrors.h"
#include "formats/tiff/TiffImage.h"
#include "formats/tiff/TiffLibrary.h"
#include "formats/tiff/TiffSamples.h"

namespace tif {
namespace {

std::string Number(std::uint64_t value) {
    return std::to_string(value);
}

// CCITT RLE has no encoder in the library: such a picture is written deflated, losing nothing.
std::uint16_t WrittenCompression(const Image& image) {
    const bool decodedOnly = image.Compression == kCcittRle || image.Compression == kCcittRleWord;
    // A codec this build of the library was configured without falls back to deflate as well.
    if (decodedOnly || TIFFIsCODECConfigured(image.Compression) == 0) {
        return kAdobeDeflate;
    }
    return image.Compression;
}

// Later steps rely on this check: WriteRows reads Height rows out of Pixels with no bounds test,
// and RowsPerStrip divides by the bytes of a row and clamps to 1..Height. A 10 x 4 picture in
// 16-bit RGB must bring 10 * 4 * 6 = 240 bytes.
void CheckImage(const Image& image) {
    const std::size_t expected =
        std::size_t{image.Width} * image.Height * static_cast<std::size_t>(BytesPerPixel(image));
    if (image.Width == 0 || image.Height == 0 || image.Pixels.size() != expected) {
        throw EUnwritable("The picture's " + Number(image.Pixels.size()) +
                          " bytes of pixels do not make " + Number(image.Width) + " x " +
                          Number(image.Height) + " pixels.");
    }
    // The library reads 2^BitsPerSample values from each array SetLayout hands it as a bare
    // pointer, so a short map would be read past its end.
    if (image.Colour == Photometric::Palette &&
        image.ColourMap.size() != std::size_t{1} << image.BitsPerSample) {
        throw EUnwritable("A TIFF colour map for " + Number(image.BitsPerSample) +
                          "-bit indices has " + Number(std::size_t{1} << image.BitsPerSample) +
                          " entries, not " + Number(image.ColourMap.size()) + ".");
    }
}

// Strips of about 256 KB: the library's own choice, 8 KB, cuts the deflate and LZW streams short
// every row or two of a large picture.
std::uint32_t RowsPerStrip(const Image& image) {
    constexpr std::size_t kStripBytes = std::size_t{256} << 10;
    const std::size_t rowBytes = detail::PackedRowBytes(
        std::uint64_t{image.Width} *
            static_cast<std::uint64_t>(SamplesPerPixel(image.Colour, image.Extra)),
        image.BitsPerSample);
    // A row of 30000 bytes gives 262144 / 30000 = 8 rows. A row longer than a strip gives 0,
    // raised to 1, and a small picture becomes one strip of Height rows.
    return static_cast<std::uint32_t>(
        std::clamp<std::size_t>(kStripBytes / rowBytes, 1, image.Height));
}

// In the library's mode strings "b" means big-endian, not binary, "l" little-endian, and "8" asks
// for BigTIFF.
const char* ModeOf(const Image& image) {
    if (image.BigTiff) {
        return image.BigEndian ? "wb8" : "wl8";
    }
    return image.BigEndian ? "wb" : "wl";
}

// The order matters to the library: the depth must be set before the colour map, whose length
// follows from it, the sample count before the extra samples, and the compression before the
// predictor, a tag known only to the codecs that use it.
void SetLayout(TIFF* tiff, const Image& image) {
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, image.Width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, image.Height);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, std::uint16_t{image.BitsPerSample});
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL,
                 static_cast<std::uint16_t>(SamplesPerPixel(image.Colour, image.Extra)));
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, static_cast<std::uint16_t>(image.Colour));
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, std::uint16_t{PLANARCONFIG_CONTIG});
    const std::uint16_t compression = WrittenCompression(image);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, compression);
    // When deflate stands in for another codec, the rows go out without that codec's predictor.
    if (image.Predictor != kNoPredictor && compression == image.Compression) {
        TIFFSetField(tiff, TIFFTAG_PREDICTOR, image.Predictor);
    }
    if (image.Extra != Alpha::None) {
        const std::uint16_t extra =
            image.Extra == Alpha::Associated ? EXTRASAMPLE_ASSOCALPHA : EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, std::uint16_t{1}, &extra);
    }
    if (image.Colour == Photometric::Palette) {
        // The library wants one array per channel and copies them during the call, so these may be
        // locals.
        std::vector<std::uint16_t> red, green, blue;
        for (const ColourMapEntry& entry : image.ColourMap) {
            red.push_back(entry.Red);
            green.push_back(entry.Green);
            blue.push_back(entry.Blue);
        }
        TIFFSetField(tiff, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
    }
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, RowsPerStrip(image));
}

void WriteRows(detail::LibraryHandle& library, const Image& image) {
    const std::size_t samples = std::size_t{image.Width} * static_cast<std::size_t>(SamplesPerPixel(
                                                               image.Colour, image.Extra));
    const std::size_t pixelRowBytes = std::size_t{image.Width} * BytesPerPixel(image);
    // The library swabs and differences the row it is given in place: it gets a copy each time.
    std::vector<std::uint8_t> row(detail::PackedRowBytes(samples, image.BitsPerSample));
    for (std::uint32_t y = 0; y < image.Height; ++y) {
        // Pixels has a whole byte for a sample under 8 bits, the file does not: ten 1-bit gray
        // pixels go from ten bytes to two.
        detail::PackSamples(image.Pixels.data() + y * pixelRowBytes, samples, image.BitsPerSample,
                            row.data());
        const bool written = TIFFWriteScanline(library.Handle(), row.data(), y, 0) == 1;
        // Taken after every row, so that a failure names its own row; an error reported here
        // counts even when the call returned 1.
        const detail::LibraryWords words = library.TakeWords();
        if (!written || !words.Error.empty()) {
            throw EUnwritable("The TIFF library cannot write row " + Number(y) + ": " +
                              (words.Error.empty() ? "no reason given" : words.Error) + ".");
        }
    }
}

}  // namespace

std::vector<std::uint8_t> Encode(const Image& image) {
    CheckImage(image);
    detail::MemoryFile out;
    {
        // The handle writes into `out`, so it is confined to this block and destroyed before the
        // bytes are taken.
        detail::LibraryHandle library(out, ModeOf(image));
        SetLayout(library.Handle(), image);
        detail::WriteCarriedTags(library.Handle(), image);
        const detail::LibraryWords words = library.TakeWords();
        if (!words.Error.empty()) {
            throw EUnwritable("The TIFF library refuses the picture's tags: " + words.Error + ".");
        }
        WriteRows(library, image);
        library.FinishWriting();
    }
    // A member of a local is not moved by itself: without std::move the whole file would be
    // copied.
    return std::move(out.Bytes);
}

}  // namespace tif
