#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "support/PictureLimits.h"

// A WebP picture as read: 8-bit RGB, or RGBA when the file has alpha, as the WebP library decodes
// it, with the chunks that say how its colours are meant and what it shows. Written back lossless
// only: scrambled pixels saved lossily could never be unscrambled exactly. No Qt, and nothing of
// the WebP library, in here.
namespace webp {

struct Image {
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    bool HasAlpha = false;  // RGBA, else RGB
    // The file read held its colours lossily coded (VP8): what its pixels are is what the library
    // decoded, and they are written back lossless all the same.
    bool StoredLossily = false;
    // The payloads of the ICCP, EXIF and XMP chunks, each empty when the file has none.
    std::vector<std::uint8_t> IccProfile;
    std::vector<std::uint8_t> Exif;
    std::vector<std::uint8_t> Xmp;
    // The names of the chunks read but not kept ("ABCD", a second EXIF): none is written back.
    std::vector<std::string> Dropped;
    // Three (red, green, blue) or four (and alpha, not premultiplied) bytes per pixel; top row
    // first, left to right, with no padding. A fully transparent pixel keeps its colour.
    std::vector<std::uint8_t> Pixels;
};

// Samples per pixel: 3 or 4.
inline int BytesPerPixel(bool hasAlpha) {
    return hasAlpha ? 4 : 3;
}

// The most pixels a side of a picture the WebP library writes: 16383.
inline constexpr std::uint32_t kMostSideWritten = 16383;

// Every WebP file starts with a RIFF header of form type WEBP: "RIFF", a size, "WEBP".
bool HasWebpSignature(std::span<const std::uint8_t> fileStart);

// What the chunks up to the picture's own header say, read without decoding a pixel.
struct HeaderSummary {
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    bool Lossless = false;  // VP8L, else VP8
    // The file says it has alpha (the extended header's flag, an ALPH chunk, or the lossless
    // header's own flag).
    bool SaysAlpha = false;
    bool Extended = false;  // a VP8X chunk comes first
};

// Enough for the chunks before the picture's header in most files, an ICC profile included:
// what to read of a file's start first.
constexpr std::size_t kHeadersBytes = std::size_t{64} << 10;

// The bytes from the start of a file that ReadHeaders needs, as far as `fileStart` shows: up to
// the picture's own header when it lies within them; more than they hold when the chunks before it
// go on past them; the whole container of an animation, whose frames are counted; their own
// number when they are not the start of a WebP file, which ReadHeaders refuses from them.
std::size_t HeadersBytesOf(std::span<const std::uint8_t> fileStart);

// Reads the chunks up to the picture's header alone, so a caller can refuse a picture before
// paying for it. `fileStart` is the whole file, or at least its first HeadersBytesOf bytes. Throws
// ETruncated when it ends before the picture's header, EMalformed for chunks that make no sense
// (a canvas of another size than the picture, a chunk past the container's end), and EUnsupported
// for an animation or more than `maxPixels` pixels.
HeaderSummary ReadHeaders(std::span<const std::uint8_t> fileStart,
                          std::uint64_t maxPixels = kMaxPicturePixels);

// Decodes a whole WebP file held in memory, lossy or lossless, with or without alpha. Refuses a
// file cut short (ETruncated) instead of keeping what the library decoded before the end, and one
// whose data the library finds damaged (EMalformed), as well as what ReadHeaders refuses; the size
// is checked before anything is allocated for the pixels. Throws std::bad_alloc when the memory
// runs out.
Image Decode(std::span<const std::uint8_t> file, std::uint64_t maxPixels = kMaxPicturePixels);

// The same for a whole file whose headers ReadHeaders has read already (with the cap wanted).
Image Decode(std::span<const std::uint8_t> file, const HeaderSummary& headers);

// Encodes lossless, keeping every sample, the colours of fully transparent pixels included, and
// the ICC profile, EXIF and XMP. The same image gives the same file. Throws EUnwritable for a
// picture no WebP file holds (a side over kMostSideWritten) and std::bad_alloc when the memory
// runs out.
std::vector<std::uint8_t> Encode(const Image& image);

}  // namespace webp
