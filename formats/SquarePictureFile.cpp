/*
 * Reads a picture file, tells its format by its content and refuses it when it is not square,
 * before any pixel is decoded. Both ways in share JudgeSquare: ReadSquarePictureFile gives it the
 * whole file, SquareSideOf only the first MostHeadersBytes. DecodeSquarePicture then works from
 * the format and headers kept in the SquarePictureFile, so they are not worked out a second time.
 */
#include "formats/SquarePictureFile.h"

#include <span>
#include <utility>
#include <vector>

#include "files/FileIo.h"
#include "formats/FileNamedErrors.h"
#include "formats/FormatTable.h"

namespace formats {
namespace {

struct JudgedHeaders {
    const PictureFormat* Format = nullptr;
    PictureHeaders Headers;
};

JudgedHeaders JudgeSquare(const std::string& fileName, std::span<const std::uint8_t> fileStart) {
    JudgedHeaders judged = ReadingFile(fileName, [&] {
        const PictureFormat& format = FormatOfContent(fileStart);
        return JudgedHeaders{&format, format.ReadHeaders(fileStart)};
    });
    // Every reader caps the pixels far below what would overflow a side.
    if (judged.Headers.Width != judged.Headers.Height) {
        // Thrown outside the ReadingFile call, as ENotSquare puts the file's name into its message
        // itself.
        throw ENotSquare(fileName);
    }
    return judged;
}

}  // namespace

ENotSquare::ENotSquare(const std::string& fileName)
    : Exception(fileName +
                ": Picture is not of square dimensions. Torvelle is unable to proceed.") {}

SquarePictureFile ReadSquarePictureFile(const std::string& fileName) {
    ByteBuffer bytes = files::ReadWholeFileUncleared(fileName);
    JudgedHeaders judged = JudgeSquare(fileName, bytes.Bytes());
    return {fileName, std::move(bytes), judged.Format, std::move(judged.Headers)};
}

std::unique_ptr<StoredPicture> DecodeSquarePicture(SquarePictureFile file) {
    // The name is passed again because decoding can also fail, and that error too must name the
    // file.
    return ReadingFile(file.Name,
                       [&] { return file.Format->Decode(file.Bytes.Bytes(), file.Headers); });
}

std::unique_ptr<StoredPicture> LoadSquarePicture(const std::string& fileName) {
    return DecodeSquarePicture(ReadSquarePictureFile(fileName));
}

std::uint32_t SquareSideOf(const std::string& fileName) {
    const std::vector<std::uint8_t> start = files::ReadFileStart(fileName, MostHeadersBytes());
    return static_cast<std::uint32_t>(JudgeSquare(fileName, start).Headers.Width);
}

}  // namespace formats
