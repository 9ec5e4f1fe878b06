#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "formats/PictureFormat.h"
#include "formats/StoredPicture.h"
#include "support/ByteBuffer.h"
#include "support/Exceptions.h"

namespace formats {

// A picture whose width and height differ: the map needs a square.
class ENotSquare : public Exception {
  public:
    explicit ENotSquare(const std::string& fileName);
};

// A picture file read whole, its format told by its content and its headers read once and found
// to describe a square picture. Everything the headers decide comes before a pixel is decoded: a
// small run-length or deflated file may claim hundreds of millions of pixels.
struct SquarePictureFile {
    std::string Name;
    ByteBuffer Bytes;
    const PictureFormat* Format = nullptr;
    PictureHeaders Headers;

    std::uint32_t Side() const { return static_cast<std::uint32_t>(Headers.Width); }
};

// Reads and judges `fileName`. Throws EFOpenError, a reader's error named after the file
// (RethrowNamingFile) or ENotSquare.
SquarePictureFile ReadSquarePictureFile(const std::string& fileName);

// The picture of such a file, decoded; its bytes are let go on the way. Throws the reader's errors
// named after the file.
std::unique_ptr<StoredPicture> DecodeSquarePicture(SquarePictureFile file);

// Both: the square picture in `fileName`, decoded.
std::unique_ptr<StoredPicture> LoadSquarePicture(const std::string& fileName);

// The side of the square picture in a file, from its headers alone: the rest of the file is not
// even read. Throws what ReadSquarePictureFile throws for them.
std::uint32_t SquareSideOf(const std::string& fileName);

}  // namespace formats
