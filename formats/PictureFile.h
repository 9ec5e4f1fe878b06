#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "formats/PictureFormat.h"
#include "formats/StoredPicture.h"
#include "support/ByteBuffer.h"

namespace formats {

// A picture file read whole, its format told by its content and its headers read once.
// Everything the headers decide comes before a pixel is decoded: a small run-length or deflated
// file may claim hundreds of millions of pixels.
struct PictureFile {
    std::string Name;  // the file's name, or kFromStandardInput
    ByteBuffer Bytes;
    const PictureFormat* Format = nullptr;
    PictureHeaders Headers;

    // Every reader caps the pixels far below what would overflow a side.
    std::uint32_t Width() const { return static_cast<std::uint32_t>(Headers.Width); }
    std::uint32_t Height() const { return static_cast<std::uint32_t>(Headers.Height); }
};

// Reads and judges `fileName`. Throws EFOpenError or a reader's error named after the file
// (RethrowNamingFile).
PictureFile ReadPictureFile(const std::string& fileName);

// The same for a file that must be of `format`, as its name says: one whose content is of another
// is refused (EInvalidGraphic named after the file).
PictureFile ReadPictureFile(const std::string& fileName, const PictureFormat& format);

// What messages put after "Cannot read picture" for a picture that came on standard input.
inline constexpr const char* kFromStandardInput = "from standard input";

// The picture on standard input, which may be a pipe, read whole and judged as ReadPictureFile
// judges a file, with the same limit on its length. Throws EFOpenError when it cannot be read, is
// empty or is too long, and the reader's errors named kFromStandardInput.
PictureFile ReadStandardInputPicture();

// The picture of such a file, decoded; its bytes are let go on the way. Throws the reader's errors
// named after the file.
std::unique_ptr<StoredPicture> DecodePicture(PictureFile file);

// The same, keeping the file's bytes for another decoding.
std::unique_ptr<StoredPicture> DecodeKeepingFile(const PictureFile& file);

// Both: the picture in `fileName`, decoded.
std::unique_ptr<StoredPicture> LoadPicture(const std::string& fileName);

struct PictureSize {
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
};

// The size of the picture in a file, from its headers alone: the rest of the file is not even
// read (a JPEG file is read up to its frame header, whatever metadata comes first). Throws what
// ReadPictureFile throws for them.
PictureSize SizeOf(const std::string& fileName);

// The same for a file that must be of `format`, refused as ReadPictureFile refuses it.
PictureSize SizeOf(const std::string& fileName, const PictureFormat& format);

}  // namespace formats
