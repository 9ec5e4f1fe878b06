#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "formats/gif/GifImage.h"

// The blocks of a GIF file walked without giflib, never reading past the bytes given: they tell
// the size, the colour tables, the extensions and the number of pictures before anything is
// decoded, and giflib is handed only a file whose every block is whole.
namespace gif::detail {

inline constexpr std::size_t kScreenEnd = 13;        // signature and logical screen descriptor
inline constexpr std::size_t kDescriptorBytes = 10;  // separator and image descriptor

struct ScreenDescriptor {
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    std::uint8_t Flags = 0;
    std::uint8_t Background = 0;
    std::uint8_t AspectByte = 0;
};

struct ImageDescriptor {
    std::uint32_t Left = 0;
    std::uint32_t Top = 0;
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    std::uint8_t Flags = 0;
};

// The bytes of the colour table a descriptor's flag byte announces: 0 without one.
std::size_t TableBytes(std::uint8_t flags);

ScreenDescriptor ScreenOf(std::span<const std::uint8_t> fileStart);  // at least kScreenEnd bytes

struct HeadWalk {
    std::optional<ScreenDescriptor> Screen;
    // The first picture's descriptor, when the bytes reach its end.
    std::optional<ImageDescriptor> Picture;
    std::size_t PictureAt = 0;  // the offset of its separator
    // Without it: how many bytes from the file's start the walk needs to go on; 0 when it met the
    // trailer first.
    std::size_t BytesNeeded = 0;
};

// Walks a file's start (which must hold the signature) up to the first picture's descriptor, or
// as far as the bytes go. Throws EMalformed for a block of no known kind.
HeadWalk WalkToPicture(std::span<const std::uint8_t> fileStart);

struct ExtensionAt {
    std::uint8_t Label = 0;
    std::span<const std::uint8_t> SubBlocks;  // without the empty sub-block that ends them
};

struct PictureAt {
    ImageDescriptor Descriptor;
    std::span<const std::uint8_t> LocalTable;
    std::uint8_t CodeSize = 0;    // the compressed pixels' first byte: the LZW code size
    std::uint64_t DataBytes = 0;  // of the compressed pixels, the length bytes left out
};

// A whole file walked from its signature to its trailer.
struct FileMap {
    Version Signature = Version::Gif89a;
    ScreenDescriptor Screen;
    std::span<const std::uint8_t> GlobalTable;
    std::vector<ExtensionAt> Before;  // the extensions before the first picture
    std::vector<ExtensionAt> After;   // and after it
    PictureAt Picture;                // the first
    std::size_t Pictures = 0;
};

// Walks every block of `file`. Throws ETruncated for a file that ends before its trailer, even
// after a whole picture: a file cut there may have lost pictures or extensions. Throws
// EMalformed for a block of no known kind and a file without a picture, and EUnsupported for an
// animation (more than one picture).
FileMap WalkFile(std::span<const std::uint8_t> file);

}  // namespace gif::detail
