#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "support/PictureLimits.h"

// A TIFF picture as stored: its colour model, depth, alpha, colour map, compression and the tags
// that stay true when its pixels move, with one sample group per pixel in the order stored
// (the Orientation tag is kept, not applied). Everything needed to write back the same picture
// after its pixels have moved. No Qt, and nothing of the TIFF library, in here.
namespace tif {

// PhotometricInterpretation: the colour models read.
enum class Photometric : std::uint16_t { MinIsWhite = 0, MinIsBlack = 1, Rgb = 2, Palette = 3 };

// The one extra sample a gray or RGB pixel may have (ExtraSamples 1 or 2). Its samples are kept
// as stored either way: associated alpha has the colours multiplied by it already.
enum class Alpha : std::uint8_t { None, Associated, Unassociated };

// Compression codes: those read, all lossless. Each is written back but CCITT RLE, which the
// library only decodes; a picture of it is written with AdobeDeflate.
inline constexpr std::uint16_t kNoCompression = 1;
inline constexpr std::uint16_t kCcittRle = 2;
inline constexpr std::uint16_t kCcittGroup3 = 3;
inline constexpr std::uint16_t kCcittGroup4 = 4;
inline constexpr std::uint16_t kLzw = 5;
inline constexpr std::uint16_t kAdobeDeflate = 8;
inline constexpr std::uint16_t kCcittRleWord = 32771;
inline constexpr std::uint16_t kPackBits = 32773;
inline constexpr std::uint16_t kDeflate = 32946;
inline constexpr std::uint16_t kLzma = 34925;
inline constexpr std::uint16_t kZstd = 50000;

// Predictor: 1 none, 2 horizontal differencing (8- and 16-bit samples, with LZW, deflate, LZMA
// or ZSTD).
inline constexpr std::uint16_t kNoPredictor = 1;
inline constexpr std::uint16_t kHorizontalPredictor = 2;

// A ColorMap entry as stored: 16 bits a channel. The reader takes only maps of 8-bit colours,
// each channel v * 257 (as most writers store them) or each v * 256 (as Pillow does).
struct ColourMapEntry {
    std::uint16_t Red = 0;
    std::uint16_t Green = 0;
    std::uint16_t Blue = 0;
    bool operator==(const ColourMapEntry&) const = default;
};

enum class ResolutionUnit : std::uint16_t { None = 1, Inch = 2, Centimetre = 3 };

// XResolution and YResolution, pixels per unit, as the library gives the rationals.
struct Resolution {
    float X = 0;
    float Y = 0;
    ResolutionUnit Unit = ResolutionUnit::Inch;
    bool operator==(const Resolution&) const = default;
};

// An ASCII tag kept as text: DocumentName, ImageDescription, Make, Model, PageName, Software,
// DateTime, Artist, HostComputer or Copyright. Its text ends at its first NUL.
struct TextTag {
    std::uint16_t Tag = 0;
    std::string Value;
    bool operator==(const TextTag&) const = default;
};

// The English name of a TextTag's tag ("ImageDescription"), or "" for any other tag.
std::string_view TextTagName(std::uint16_t tag);

// The tags written back as read: they say nothing of where a pixel lies.
struct CarriedTags {
    std::vector<TextTag> Texts;  // in the order of their tags
    std::optional<std::uint16_t> Orientation;
    std::optional<Resolution> PixelDensity;
    std::optional<std::array<std::uint16_t, 2>> PageNumber;
    std::optional<std::array<float, 2>> WhitePoint;
    std::optional<std::array<float, 6>> PrimaryChromaticities;
    std::vector<std::uint8_t> IccProfile;  // empty without one
    std::vector<std::uint8_t> Xmp;         // XMLPacket, empty without one
    bool operator==(const CarriedTags&) const = default;
};

struct Image : CarriedTags {
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    std::uint8_t BitsPerSample = 8;  // 1, 2, 4, 8 or 16; 8 or 16 for RGB and alpha
    Photometric Colour = Photometric::Rgb;
    Alpha Extra = Alpha::None;
    std::vector<ColourMapEntry> ColourMap;  // Palette: 2^BitsPerSample entries
    std::uint16_t Compression = kAdobeDeflate;
    std::uint16_t Predictor = kNoPredictor;
    bool BigEndian = false;  // "MM" instead of "II"
    bool BigTiff = false;
    // The library's names of the tags of the file read that are not written back ("Photoshop",
    // "EXIFIFDOffset", "Tag 65000"), but for those that describe the pixels' storage: each once.
    // A carried tag whose values would not come back as read is among them.
    std::vector<std::string> TagsLeftOut;
    // BytesPerPixel(*this) bytes per pixel, top row first as stored, left to right, with no
    // padding: a depth under 8 bits takes a whole byte per pixel (its value in the low bits),
    // 16-bit samples are big-endian. Samples are as stored: min-is-white gray is not turned round.
    std::vector<std::uint8_t> Pixels;
};

// Samples per pixel: 1 to 4.
int SamplesPerPixel(Photometric colour, Alpha extra);
// The bytes one pixel takes in Image::Pixels: 1 below 8 bits, up to 8 for 16-bit RGBA.
int BytesPerPixel(Photometric colour, Alpha extra, std::uint8_t bitsPerSample);
inline int BytesPerPixel(const Image& image) {
    return BytesPerPixel(image.Colour, image.Extra, image.BitsPerSample);
}

// "II*\0" or "MM\0*", or BigTIFF's "II+\0" or "MM\0+".
bool HasTiffSignature(std::span<const std::uint8_t> fileStart);

// What the header and the first directory say, read without the TIFF library.
struct HeaderSummary {
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    Photometric Colour = Photometric::Rgb;
    Alpha Extra = Alpha::None;
    std::uint8_t BitsPerSample = 8;
    std::uint16_t Compression = kNoCompression;
    bool Tiled = false;
    bool SeparatePlanes = false;  // PlanarConfiguration 2
    bool BigEndian = false;
    bool BigTiff = false;
};

// The first bytes to read: enough for the directory of most files that put it first, and of
// small files that put it last. It may lie anywhere (HeadersBytesOf).
constexpr std::size_t kHeadersBytes = std::size_t{64} << 10;

// The bytes from the start of a file that ReadHeaders needs, as far as `fileStart` shows: up to
// the end of the last directory of the chain and the values judged, or more than `fileStart` holds
// when they lie past it (many writers put the directory after the pixels); its own size when it
// is not the start of a TIFF file, which ReadHeaders refuses from it.
std::size_t HeadersBytesOf(std::span<const std::uint8_t> fileStart);

// Reads the header and the chain of directories alone, so a caller can refuse a picture before
// paying for it. `fileStart` is the whole file, or at least its first HeadersBytesOf bytes.
// Throws ETruncated when it ends before what the headers need, EMalformed for a header or
// directory that makes no sense (directories that loop among them), and EUnsupported for a file
// the reader does not take: more than one page, a colour model, depth or compression it cannot
// hold exactly, or more than `maxPixels` pixels.
HeaderSummary ReadHeaders(std::span<const std::uint8_t> fileStart,
                          std::uint64_t maxPixels = kMaxPicturePixels);

// Decodes a whole TIFF file held in memory, in strips or tiles, its planes together or apart.
// Refuses a file cut short (ETruncated), one whose values or strips lie past its end (checked
// before the library reads them), one whose compressed pixels the library finds damaged or warns
// of (EMalformed), and what ReadHeaders refuses; the size is checked before anything is allocated
// for the pixels. Throws std::bad_alloc when the memory runs out.
Image Decode(std::span<const std::uint8_t> file, std::uint64_t maxPixels = kMaxPicturePixels);

// The same for a whole file whose headers ReadHeaders has read already (with the cap wanted).
Image Decode(std::span<const std::uint8_t> file, const HeaderSummary& headers);

// Writes the picture in strips, its samples together, with its compression and predictor (one the
// library only decodes becomes AdobeDeflate), byte order and BigTIFF-ness, and every carried tag.
// Throws EUnwritable for an image the library will not write.
std::vector<std::uint8_t> Encode(const Image& image);

}  // namespace tif
