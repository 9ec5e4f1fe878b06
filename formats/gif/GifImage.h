#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "support/PictureLimits.h"

// A GIF picture as stored: its logical screen, its colour tables, the extension blocks around it
// and one colour index per pixel. Everything needed to write back the same file after its pixels
// have moved. A file holds one picture: animations are refused. No Qt, and nothing of giflib, in
// here.
namespace gif {

struct Colour {
    std::uint8_t Red = 0;
    std::uint8_t Green = 0;
    std::uint8_t Blue = 0;
    bool operator==(const Colour&) const = default;
};

enum class Version : std::uint8_t { Gif87a, Gif89a };

// The labels of the extensions this codec gives a meaning to.
inline constexpr std::uint8_t kPlainTextLabel = 0x01;
inline constexpr std::uint8_t kControlLabel = 0xF9;
inline constexpr std::uint8_t kCommentLabel = 0xFE;
inline constexpr std::uint8_t kApplicationLabel = 0xFF;

// An extension block as the file holds it: its label, then its data sub-blocks, each a length
// byte and that many bytes, without the empty sub-block that ends them.
struct Extension {
    std::uint8_t Label = 0;
    std::vector<std::uint8_t> SubBlocks;
    bool operator==(const Extension&) const = default;
};

// The data of each sub-block of `extension`, without the length bytes; empty when they do not
// fill its bytes exactly.
std::vector<std::span<const std::uint8_t>> DataOf(const Extension& extension);

// Appends `data` to the extension's sub-blocks, 255 bytes a sub-block, the last one shorter.
void AppendSubBlocks(Extension& extension, std::span<const std::uint8_t> data);

// The graphic control extension's fields: how a GIF89a picture is shown.
struct GraphicControl {
    // From the top bit down: 3 reserved bits, the disposal method (3 bits), the user input flag
    // and the transparency flag.
    std::uint8_t Flags = 0;
    std::uint16_t Delay = 0;  // in hundredths of a second
    std::uint8_t TransparentIndex = 0;

    int Disposal() const { return (Flags >> 2) & 7; }
    bool WaitsForInput() const { return (Flags & 2) != 0; }
    bool HasTransparency() const { return (Flags & 1) != 0; }
};

// The fields of a graphic control extension, when it holds them as one sub-block of 4 bytes.
std::optional<GraphicControl> ControlFields(const Extension& extension);
Extension ControlExtension(const GraphicControl& control);

// Whether `extension` is the application extension that carries an ICC profile ("ICCRGBG1"
// "012", as ImageMagick writes it), and the profile it carries: its sub-blocks after the
// identifier, put together.
bool CarriesIccProfile(const Extension& extension);
std::vector<std::uint8_t> IccProfileOf(const Extension& extension);
Extension IccProfileExtension(std::span<const std::uint8_t> profile);

// In Image::ImageFlags.
inline constexpr std::uint8_t kInterlacedFlag = 0x40;

struct Image {
    Version Signature = Version::Gif89a;
    std::uint32_t ScreenWidth = 0;  // the logical screen the picture is placed on
    std::uint32_t ScreenHeight = 0;
    // The screen descriptor's flag byte as read: the colour resolution and the global table's sort
    // flag. Its bits that tell whether there is a global table and how long it is are written from
    // GlobalTable.
    std::uint8_t ScreenFlags = 0;
    std::uint8_t Background = 0;      // an index into the global table
    std::uint8_t AspectByte = 0;      // 0, or a pixel aspect ratio of (AspectByte + 15) : 64
    std::vector<Colour> GlobalTable;  // 2 to 256 entries, a power of two; empty without one
    // The extensions between the screen descriptor and the picture, in the file's order: the
    // picture's graphic control extension among them.
    std::vector<Extension> Before;
    std::uint32_t Left = 0;  // the picture's place on the screen
    std::uint32_t Top = 0;
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    // The image descriptor's flag byte as read: the interlace flag, the local table's sort flag and
    // the reserved bits. Its bits that tell whether there is a local table and how long it is are
    // written from LocalTable.
    std::uint8_t ImageFlags = 0;
    std::vector<Colour> LocalTable;  // the picture's own table; empty without one
    std::vector<Extension> After;    // between the picture and the trailer, in the file's order
    // One colour index a pixel, top row first, left to right: an interlaced file's rows are put
    // in their places.
    std::vector<std::uint8_t> Pixels;
};

bool IsInterlaced(const Image& image);

// The colours of the picture's indices: its local table, or else the global one.
const std::vector<Colour>& ColourTable(const Image& image);

// The picture's graphic control: the last such extension before it, or none.
std::optional<GraphicControl> ControlOf(const Image& image);

// The entry of the colour table the graphic control marks transparent, or none when it marks no
// entry or one past the table's end (which no pixel can name).
std::optional<std::uint8_t> TransparentIndex(const Image& image);

// Every GIF file starts with "GIF87a" or "GIF89a".
bool HasGifSignature(std::span<const std::uint8_t> fileStart);

// What the blocks up to the picture's descriptor say.
struct HeaderSummary {
    std::uint32_t Width = 0;  // of the picture
    std::uint32_t Height = 0;
    std::uint32_t ScreenWidth = 0;
    std::uint32_t ScreenHeight = 0;
    std::uint32_t Left = 0;
    std::uint32_t Top = 0;
    bool Interlaced = false;
};

// Enough for the picture's descriptor of most files, a global table and a colour profile before
// it included: what to read of a file's start first.
inline constexpr std::size_t kHeadersBytes = std::size_t{16} << 10;

// The bytes from the start of a file that ReadHeaders needs, as far as `fileStart` shows: the end
// of the picture's descriptor when it lies within them; more than they hold when the extensions
// before it go on past them; their own number when they are not the start of a GIF file, or
// hold no picture, which ReadHeaders refuses from them.
std::size_t HeadersBytesOf(std::span<const std::uint8_t> fileStart);

// Reads the blocks up to the picture's descriptor alone, so a caller can refuse a picture before
// paying for it. `fileStart` is the whole file, or at least its first HeadersBytesOf bytes.
// Throws ETruncated when it ends before the descriptor, EMalformed for blocks that make no sense
// and a picture that lies off its screen or has no pixels, and EUnsupported for a screen or a
// picture of more than `maxPixels` pixels.
HeaderSummary ReadHeaders(std::span<const std::uint8_t> fileStart,
                          std::uint64_t maxPixels = kMaxPicturePixels);

// Decodes a whole GIF file held in memory. Every block is walked first, within the file's bytes,
// so that a file cut short (ETruncated, even after a whole picture, without its trailer), blocks
// that make no sense (EMalformed) and animations (EUnsupported) are refused before giflib is
// called; the size is checked before anything is allocated for the pixels, and the compressed
// pixels must be able to hold them. Damaged compressed pixels, and an index past the colour
// table, are EMalformed. Throws std::bad_alloc when the memory runs out.
Image Decode(std::span<const std::uint8_t> file, std::uint64_t maxPixels = kMaxPicturePixels);

// The same for a whole file whose headers ReadHeaders has read already (with the cap wanted).
Image Decode(std::span<const std::uint8_t> file, const HeaderSummary& headers);

// The file of `image`: every field and block as held, the rows interlaced again when the image
// descriptor's flags say so, the pixels compressed by giflib. Throws EUnwritable for an image
// that no GIF file can hold as it is.
std::vector<std::uint8_t> Encode(const Image& image);

}  // namespace gif
