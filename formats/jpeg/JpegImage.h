#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "support/PictureLimits.h"

// A JPEG picture as read: upright as viewers show it, its colours as the JPEG library decodes
// them, with what the file says of its colours and size. Read only: Torvelle never writes JPEG
// files, since scrambled pixels saved lossily could never be unscrambled exactly. No Qt, and
// nothing of the JPEG library, in here.
namespace jpeg {

enum class ColourModel : std::uint8_t { Gray, Rgb };

// The JFIF header's pixel density: Unit 1 is dots per inch, 2 dots per centimetre. A density
// that only gives the aspect ratio (unit 0) is not kept.
struct Density {
    std::uint16_t X = 0;
    std::uint16_t Y = 0;
    std::uint8_t Unit = 0;
    bool operator==(const Density&) const = default;
};

struct Image {
    std::uint32_t Width = 0;  // upright: a picture the EXIF orientation turns has its sides swapped
    std::uint32_t Height = 0;
    ColourModel Colour = ColourModel::Rgb;
    std::optional<Density> Resolution;  // of the upright picture
    // The embedded ICC profile (APP2 markers, put together in their order), empty when there is
    // none. The exchange form has no place for it yet, so it goes no further than the picture.
    std::vector<std::uint8_t> IccProfile;
    // One byte per pixel for Gray, three (red, green, blue) for Rgb; top row first, left to
    // right, upright, with no padding.
    std::vector<std::uint8_t> Pixels;
};

// Samples per pixel: 1 or 3.
int BytesPerPixel(ColourModel colour);

// Every JPEG file starts with its start-of-image marker and the 0xFF of the next marker.
bool HasJpegSignature(std::span<const std::uint8_t> fileStart);

// What the markers up to the frame header (SOF) say, read without decoding a pixel.
struct HeaderSummary {
    std::uint32_t Width = 0;  // upright, as viewers show the picture
    std::uint32_t Height = 0;
    std::uint32_t StoredWidth = 0;  // as the frame header says
    std::uint32_t StoredHeight = 0;
    ColourModel Colour = ColourModel::Rgb;
    // The EXIF orientation (1 to 8) that turns the stored picture upright; 1 without one.
    int Orientation = 1;
    bool Progressive = false;
    bool Arithmetic = false;  // arithmetic coding instead of Huffman
};

// Enough for the frame header of most files, a camera's EXIF block (up to 64 KB) before it
// included: what to read of a file's start first.
constexpr std::size_t kHeadersBytes = std::size_t{128} << 10;

// The bytes from the start of a file that ReadHeaders needs, as far as `fileStart` shows: the
// end of the frame header when it lies within them; more than they hold when the markers before
// it go on past them (megabytes of metadata may come first); their own number when they are not
// the start of a JPEG file, which ReadHeaders refuses from them.
std::size_t HeadersBytesOf(std::span<const std::uint8_t> fileStart);

// Reads the markers up to the frame header alone, so a caller can refuse a picture before paying
// for it. `fileStart` is the whole file, or at least its first HeadersBytesOf bytes. Throws
// ETruncated when it ends before the frame header, EMalformed for markers that make no sense, and
// EUnsupported for a file the reader does not take: four colour components (CMYK), samples of
// other than 8 bits, a lossless or hierarchical process, or more than `maxPixels` pixels.
HeaderSummary ReadHeaders(std::span<const std::uint8_t> fileStart,
                          std::uint64_t maxPixels = kMaxPicturePixels);

// Decodes a whole JPEG file held in memory, turned upright by its EXIF orientation. Refuses a
// file cut short (ETruncated) instead of filling the rest with gray, and one whose compressed
// data the library finds damaged (EMalformed), as well as what ReadHeaders refuses; the size is
// checked before the library allocates for the pixels. Throws std::bad_alloc when the memory runs
// out.
Image Decode(std::span<const std::uint8_t> file, std::uint64_t maxPixels = kMaxPicturePixels);

// The same for a whole file whose headers ReadHeaders has read already (with the cap wanted).
Image Decode(std::span<const std::uint8_t> file, const HeaderSummary& headers);

}  // namespace jpeg
