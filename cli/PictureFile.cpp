#include "PictureFile.h"

#include <span>

#include "BmpErrors.h"
#include "FileIo.h"

namespace {

// Call inside a catch block of a codec error.
[[noreturn]] void FailToRead(const std::string& fileName) {
    bmp::RethrowWithPrefix("Cannot read picture " + fileName + ": ");
}

// Everything the headers decide comes before any pixel is decoded: a small run-length file may
// claim hundreds of millions of pixels.
std::int32_t SquareSideFromHeaders(const std::string& fileName,
                                   std::span<const std::uint8_t> fileStart) {
    bmp::HeaderSummary headers;
    try {
        headers = bmp::ReadHeaders(fileStart);
    } catch (const bmp::Error&) {
        FailToRead(fileName);
    }
    if (headers.Width != headers.Height) {
        throw ENotSquare(fileName);
    }
    return headers.Width;
}

}  // namespace

ENotSquare::ENotSquare(const std::string& fileName)
    : Exception(fileName +
                ": Picture is not of square dimensions. Torvelle is unable to proceed.") {}

LoadedPicture LoadSquarePicture(const std::string& fileName) {
    LoadedPicture picture;
    picture.FileBytes = ReadWholeFile(fileName);
    SquareSideFromHeaders(fileName, picture.FileBytes);
    try {
        picture.Image = bmp::Decode(picture.FileBytes);
    } catch (const bmp::Error&) {
        FailToRead(fileName);
    }
    return picture;
}

std::int32_t SquareSideOf(const std::string& fileName) {
    return SquareSideFromHeaders(fileName, ReadFileStart(fileName, bmp::kHeadersBytes));
}

void SavePicture(const bmp::Image& image, const std::string& fileName) {
    WriteOutputFile(fileName, bmp::Encode(image));
}
