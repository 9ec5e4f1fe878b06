#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "support/PictureLimits.h"

// A Windows bitmap as stored: everything the writer needs to give back the file's own depth,
// palette and masks, and one stored value per pixel. No Qt in here.
namespace bmp {

enum class HeaderKind {
    Os2V1,   // 12-byte core header, 3-byte palette entries
    Os2V2,   // 16- or 64-byte OS/2 header
    Info,    // 40 bytes
    InfoV2,  // 52 bytes (RGB masks in the header)
    InfoV3,  // 56 bytes (RGBA masks in the header)
    V4,      // 108 bytes
    V5,      // 124 bytes
};

enum class Compression { None, Rle8, Rle4, Bitfields };

// Channel masks of a 16- or 32-bit picture (the default layouts are filled in too).
struct ChannelMasks {
    std::uint32_t Red = 0;
    std::uint32_t Green = 0;
    std::uint32_t Blue = 0;
    std::uint32_t Alpha = 0;
    bool operator==(const ChannelMasks&) const = default;
};

// Colour space types of a version 4 or 5 header.
enum ColourSpaceType : std::uint32_t {
    kCalibratedRgb = 0,                // LCS_CALIBRATED_RGB: the endpoints and gammas below
    kSrgb = 0x73524742,                // 'sRGB'
    kWindowsColourSpace = 0x57696E20,  // 'Win ': the system's, which is sRGB
    kLinkedProfile = 0x4C494E4B,       // 'LINK': an ICC profile in another file, named
    kEmbeddedProfile = 0x4D424544,     // 'MBED': an ICC profile inside the file
};

// Rendering intents of a version 5 header (LCS_GM_*).
enum RenderingIntentCode : std::uint32_t {
    kIntentBusiness = 1,
    kIntentGraphics = 2,
    kIntentImages = 4,
    kIntentAbsoluteColorimetric = 8,
};

// A CIE XYZ colour in 2.30 fixed point (FXPT2DOT30), signed.
struct CieXyz {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    std::int32_t Z = 0;
    bool operator==(const CieXyz&) const = default;
};

// The colour space of a version 4 or 5 header, as stored: the writer puts back what it holds.
struct ColourSpace {
    std::uint32_t Type = kCalibratedRgb;
    CieXyz Red, Green, Blue;                                    // endpoints, for kCalibratedRgb
    std::uint32_t GammaRed = 0, GammaGreen = 0, GammaBlue = 0;  // 16.16, for kCalibratedRgb
    std::uint32_t Intent = 0;                                   // version 5 only; 0 is none
    // Version 5 only: the embedded profile, or the linked profile's file name (its bytes up to
    // the terminating zero, which is left out). Empty when the header's offset and size point
    // outside the file.
    std::vector<std::uint8_t> Profile;
    bool operator==(const ColourSpace&) const = default;
};

struct Image {
    std::int32_t Width = 0;          // > 0 once decoded
    std::int32_t Height = 0;         // > 0; a top-down file is turned the right way up on reading
    std::uint16_t BitsPerPixel = 0;  // 1, 4, 8, 16, 24 or 32
    HeaderKind Header = HeaderKind::Info;
    Compression LoadedCompression = Compression::None;
    std::int32_t XPelsPerMeter = 0;
    std::int32_t YPelsPerMeter = 0;
    std::vector<std::uint32_t> Palette;  // 0x00RRGGBB, in the file's order (empty above 8 bits
                                         // unless the file carried one)
    ChannelMasks Masks;                  // 16 and 32 bits
    // From a version 4 or 5 header; a picture that has one is written with a version 5 header.
    std::optional<ColourSpace> Colour;
    // One stored value per pixel, top row first, left to right: a palette index up to 8 bits,
    // the packed pixel (masks) for 16 and 32 bits, 0x00RRGGBB for 24 bits.
    std::vector<std::uint32_t> Values;

    std::uint32_t& At(std::int32_t x, std::int32_t y) {
        return Values[static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) +
                      static_cast<std::size_t>(x)];
    }
    std::uint32_t At(std::int32_t x, std::int32_t y) const {
        return Values[static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) +
                      static_cast<std::size_t>(x)];
    }
};

// Decodes a whole BMP file held in memory. Throws bmp::ETruncated, bmp::EMalformed or
// bmp::EUnsupported (BmpErrors.h) and never reads outside `file`.
Image Decode(std::span<const std::uint8_t> file);

// The same, refusing (EUnsupported) pictures of more than `maxPixels` pixels; for callers that
// need a lower cap than kMaxPicturePixels, such as a fuzzer that must stay fast.
Image Decode(std::span<const std::uint8_t> file, std::uint64_t maxPixels);

// What the headers at the start of a BMP file say about its picture.
struct HeaderSummary {
    std::int32_t Width = 0;   // > 0
    std::int32_t Height = 0;  // > 0, whichever way the rows are stored
    std::uint16_t BitsPerPixel = 0;
    HeaderKind Header = HeaderKind::Info;
    Compression Kind = Compression::None;
};

// The most bytes ReadHeaders looks at: the file header and the longest bitmap header.
constexpr std::size_t kHeadersBytes = 14 + 124;

// Reads the headers of a BMP file without touching its palette or pixels, so a caller can refuse
// a picture before paying for it. `fileStart` is the whole file or at least its first
// kHeadersBytes bytes. Throws what Decode throws for faults the headers show by themselves (not
// a BMP file, unknown header or compression, depth, planes, a size that is not positive or over
// `maxPixels`); faults that need the rest of the file are left for Decode.
HeaderSummary ReadHeaders(std::span<const std::uint8_t> fileStart,
                          std::uint64_t maxPixels = kMaxPicturePixels);

// Encodes uncompressed, bottom-up, at the image's own depth with its palette and masks.
std::vector<std::uint8_t> Encode(const Image& image);

// The file `original`, which holds the same picture before its pixels moved (size, depth, palette
// and masks), with this image's pixels: every other byte is kept, headers, colour space and
// profile, gaps, row order and padding, trailing data. A run-length file is compressed anew, and
// only its sizes (and the place of a profile after the pixels) change with the stream. A file
// whose declared palette runs into its pixels is written as Encode writes it. Throws
// std::invalid_argument when the image is not that picture, and the reader's errors for an
// original that is not a sound BMP file.
std::vector<std::uint8_t> EncodeLike(const Image& image, std::span<const std::uint8_t> original);

// Where Encode puts the parts of the file it writes for a picture.
struct EncodedLayout {
    std::size_t FileSize = 0;
    std::size_t PixelOffset = 0;  // the headers and the palette come before
    std::size_t RowBytes = 0;     // each row padded to whole 32-bit words, bottom row first
    // The colour space's profile (embedded, or the linked one's name) right after the pixels, up
    // to FileSize: Encode writes it there, as the version 5 header's offset says.
    std::size_t ProfileOffset = 0;
};

// Checks what Encode checks of a picture but its values, which may be missing, and tells where
// Encode would put everything: for a writer that fills the rows itself. Throws EUnwritable.
EncodedLayout PlanEncode(const Image& picture);

// Writes the headers and the palette Encode writes: every byte of `file` before
// `layout.PixelOffset`. `layout` is PlanEncode's for the same picture.
void EncodeHeaders(const Image& picture, const EncodedLayout& layout, std::span<std::uint8_t> file);

// Writes the profile Encode puts after the pixels: every byte of `file` from
// `layout.ProfileOffset` to `layout.FileSize`, none when the picture has no profile.
void EncodeProfile(const Image& picture, const EncodedLayout& layout, std::span<std::uint8_t> file);

// The per-value colour functions below are the reference: they say what a stored value shows and
// which value shows a colour, plainly and slowly. ColourTranslator (ColourTranslator.h) answers the
// same for whole pictures, fast.

// The colour a stored value shows, as 0x00RRGGBB; channels narrower than 8 bits are expanded to
// the full range. Alpha is not part of the colour.
std::uint32_t RgbOfValue(const Image& image, std::uint32_t value);

// The stored value that shows `rgb` (0x00RRGGBB): for palettes the entry with exactly that colour
// (the first one) or else the nearest; for masks the packed channels, keeping the bits of
// `previous` outside the colour channels (alpha). RgbOfValue(ValueOfRgb(RgbOfValue(v), v)) ==
// RgbOfValue(v) always, and ValueOfRgb(RgbOfValue(v), v) == v where that colour has one stored
// value.
std::uint32_t ValueOfRgb(const Image& image, std::uint32_t rgb, std::uint32_t previous);

}  // namespace bmp
