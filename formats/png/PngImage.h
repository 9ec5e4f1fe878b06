#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "support/PictureLimits.h"

// A PNG picture as stored: its colour type, bit depth, the chunks that say how its colours and
// size are meant, its text, and one sample group per pixel. Everything needed to write back the
// same picture after its pixels have moved. No Qt, and nothing of the PNG library, in here.
namespace png {

enum class ColourType : std::uint8_t {
    Gray = 0,
    Rgb = 2,
    Palette = 3,
    GrayAlpha = 4,
    Rgba = 6,
};

struct PaletteEntry {
    std::uint8_t Red = 0;
    std::uint8_t Green = 0;
    std::uint8_t Blue = 0;
    bool operator==(const PaletteEntry&) const = default;
};

// tRNS: an alpha per palette entry (the first entries only), or the one gray or RGB sample value
// that is fully transparent.
struct Transparency {
    std::vector<std::uint8_t> PaletteAlpha;
    std::uint16_t Gray = 0;
    std::uint16_t Red = 0;
    std::uint16_t Green = 0;
    std::uint16_t Blue = 0;
    bool operator==(const Transparency&) const = default;
};

// cHRM, in units of 1 / 100000.
struct Chromaticities {
    std::uint32_t WhiteX = 0, WhiteY = 0, RedX = 0, RedY = 0;
    std::uint32_t GreenX = 0, GreenY = 0, BlueX = 0, BlueY = 0;
    bool operator==(const Chromaticities&) const = default;
};

struct IccProfile {
    std::string Name;
    std::vector<std::uint8_t> Profile;  // as it is once inflated
    bool operator==(const IccProfile&) const = default;
};

// pHYs: pixels per unit; Unit 1 is the metre, 0 says only the aspect ratio.
struct PhysicalSize {
    std::uint32_t X = 0;
    std::uint32_t Y = 0;
    std::uint8_t Unit = 0;
    bool operator==(const PhysicalSize&) const = default;
};

enum class TextKind : std::uint8_t { Plain, Compressed, International };  // tEXt, zTXt, iTXt

struct Text {
    TextKind Kind = TextKind::Plain;
    bool Deflated = false;  // iTXt only: whether its text is stored compressed
    std::string Keyword;
    std::string Value;              // Latin-1 for tEXt and zTXt, UTF-8 for iTXt
    std::string Language;           // iTXt only
    std::string TranslatedKeyword;  // iTXt only
    bool operator==(const Text&) const = default;
};

// Where a carried chunk stood: before PLTE (or before the pixels in a file without one), between
// PLTE and the pixels, or after the pixels.
enum class ChunkPlace : std::uint8_t { BeforePalette, BeforePixels, AfterPixels };

// An ancillary chunk that stays true when pixels only move, carried from the file read to the
// files written byte for byte (its length, type, data and CRC): tRNS, gAMA, cHRM, sRGB, iCCP,
// pHYs, tEXt, zTXt, iTXt, sBIT, bKGD, hIST, sPLT, oFFs, pCAL, sCAL, eXIf, cICP, mDCV, cLLi, and
// any chunk of another kind whose name marks it safe to copy. tIME (no longer true once the
// picture changes) and unknown chunks not marked safe to copy (they may depend on the pixels) are
// not carried, nor those the library takes no notice of: a chunk whose CRC is wrong, and a
// modelled chunk whose field it leaves empty (misplaced, damaged, or after another of its kind).
struct CarriedChunk {
    ChunkPlace Place = ChunkPlace::BeforePixels;
    std::vector<std::uint8_t> Bytes;
    bool operator==(const CarriedChunk&) const = default;
};

// The ancillary chunks Image also models field by field, for those who read them (a conversion
// to BMP takes the transparency and the size of a pixel).
struct ModelledChunks {
    std::optional<Transparency> Transparent;
    std::optional<std::uint32_t> Gamma;  // gAMA, in units of 1 / 100000
    std::optional<Chromaticities> Chroma;
    std::optional<std::uint8_t> SrgbIntent;  // sRGB
    std::optional<IccProfile> Icc;
    std::optional<PhysicalSize> Physical;
    std::vector<Text> Texts;  // in the order of the file
    bool operator==(const ModelledChunks&) const = default;
};

// A picture's chunks are written in one of two ways. Decode keeps every ancillary chunk it
// carries in Carried, the modelled ones too, and in AsRead what their fields said. While the
// fields still say the same, Encode has the library write IHDR, PLTE, the pixels and IEND only,
// and puts every carried chunk back as it was read, at its place and in the file's order: the
// library would write the modelled chunks in an order of its own and encode them anew (a zTXt or
// an iCCP deflated again differs), so a file moved through a whole period would not come back as
// it was. Otherwise the library writes the modelled chunks from their fields, and only the other
// carried chunks are put back: for an Image built from another format, one whose fields changed
// since, and one read from a file with two chunks of a kind it may hold once (Decode leaves
// AsRead empty then: which of them the library took is not known).
struct Image : ModelledChunks {
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    std::uint8_t BitDepth = 0;  // 1, 2, 4, 8 or 16, as the colour type allows
    ColourType Colour = ColourType::Gray;
    std::vector<PaletteEntry> Palette;  // PLTE: needed for Palette, a hint otherwise
    std::vector<CarriedChunk> Carried;  // in the order of the file
    std::optional<ModelledChunks> AsRead;
    // BytesPerPixel(*this) bytes per pixel, top row first, left to right, with no filter bytes and
    // no padding: a depth under 8 bits takes a whole byte per pixel (its value in the low bits),
    // 16-bit samples are big-endian as in the file.
    std::vector<std::uint8_t> Pixels;
};

// Samples per pixel of a colour type (1 to 4).
int SamplesPerPixel(ColourType colour);

// The bytes one pixel takes in Image::Pixels: 1 below 8 bits, up to 8 for 16-bit RGBA.
int BytesPerPixel(ColourType colour, std::uint8_t bitDepth);
inline int BytesPerPixel(const Image& image) {
    return BytesPerPixel(image.Colour, image.BitDepth);
}

// Whether PNG allows this depth for this colour type.
bool IsAllowedDepth(ColourType colour, std::uint8_t bitDepth);

// The 8-byte signature every PNG file starts with.
bool HasPngSignature(std::span<const std::uint8_t> fileStart);

// What the header chunk (IHDR) says.
struct HeaderSummary {
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    std::uint8_t BitDepth = 0;
    ColourType Colour = ColourType::Gray;
    bool Interlaced = false;
};

// The most bytes ReadHeaders looks at: the signature and the whole IHDR chunk.
constexpr std::size_t kHeadersBytes = 8 + 8 + 13 + 4;

// Reads the signature and IHDR alone, so a caller can refuse a picture before paying for it.
// `fileStart` is the whole file or at least its first kHeadersBytes bytes. Throws
// png::Error for what these bytes show by themselves to be wrong, including a size that is
// not positive or over `maxPixels`.
HeaderSummary ReadHeaders(std::span<const std::uint8_t> fileStart,
                          std::uint64_t maxPixels = kMaxPicturePixels);

// Decodes a whole PNG file held in memory, interlaced or not. Refuses (png::Error) a damaged
// file, and a picture of more than `maxPixels` pixels before allocating for it; the chunks it
// keeps are limited in size too. Throws std::bad_alloc when the memory runs out.
Image Decode(std::span<const std::uint8_t> file, std::uint64_t maxPixels = kMaxPicturePixels);

// The same for a whole file whose headers ReadHeaders has read already (with the cap wanted), so
// they are not read a second time.
Image Decode(std::span<const std::uint8_t> file, const HeaderSummary& headers);

// Encodes without interlacing, keeping the colour type, the depth and every chunk held in
// `image`. The rows are filtered and deflated by the library, or, when that makes a larger file
// (as for pixels that have been moved), left unfiltered and deflated in slices on up to `threads`
// threads; the file is the same for any number. Throws png::EUnwritable for an image that no PNG
// file can hold as it is.
std::vector<std::uint8_t> Encode(const Image& image, unsigned threads = 1);

}  // namespace png
