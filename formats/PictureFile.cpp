#include "formats/PictureFile.h"

#include <algorithm>
#include <span>
#include <utility>

#include "files/FileIo.h"
#include "formats/PictureConversion.h"
#include "formats/bmp/BmpErrors.h"
#include "formats/png/PngErrors.h"

namespace {

// Call inside a catch block of a reader's error: the same kind of error once more, with the
// file's name before its message.
[[noreturn]] void FailToRead(const std::string& fileName) {
    const std::string prefix = "Cannot read picture " + fileName + ": ";
    try {
        throw;
    } catch (const bmp::Error&) {
        bmp::RethrowWithPrefix(prefix);
    } catch (const png::EUnwritable& error) {
        throw png::EUnwritable(prefix + error.what());
    } catch (const png::Error& error) {
        throw png::Error(prefix + error.what());
    } catch (const EInvalidGraphic& error) {
        throw EInvalidGraphic(prefix + error.what());
    }
}

// What `read` returns, with the file's name added to any reader's error (of the same kind).
template <class Read>
auto Reading(const std::string& fileName, Read read) -> decltype(read()) {
    try {
        return read();
    } catch (const bmp::Error&) {
        FailToRead(fileName);
    } catch (const png::Error&) {
        FailToRead(fileName);
    } catch (const EInvalidGraphic&) {
        FailToRead(fileName);
    }
}

struct Dimensions {
    std::uint64_t Width = 0;
    std::uint64_t Height = 0;
};

Dimensions DimensionsFromHeaders(PictureFormat format, std::span<const std::uint8_t> fileStart) {
    if (format == PictureFormat::Png) {
        const png::HeaderSummary headers = png::ReadHeaders(fileStart);
        return {headers.Width, headers.Height};
    }
    const bmp::HeaderSummary headers = bmp::ReadHeaders(fileStart);
    return {static_cast<std::uint64_t>(headers.Width), static_cast<std::uint64_t>(headers.Height)};
}

// Everything the headers decide comes before any pixel is decoded: a small run-length or deflated
// file may claim hundreds of millions of pixels.
std::int32_t SquareSideFromHeaders(const std::string& fileName, PictureFormat format,
                                   std::span<const std::uint8_t> fileStart) {
    const Dimensions dimensions =
        Reading(fileName, [&] { return DimensionsFromHeaders(format, fileStart); });
    if (dimensions.Width != dimensions.Height) {
        throw ENotSquare(fileName);
    }
    // Both readers cap the pixels far below what would overflow this.
    return static_cast<std::int32_t>(dimensions.Width);
}

PictureFormat FormatOfFile(const std::string& fileName, std::span<const std::uint8_t> fileStart) {
    return Reading(fileName, [&] { return FormatOfContent(fileStart); });
}

StoredPicture Decode(PictureFormat format, std::span<const std::uint8_t> file) {
    if (format == PictureFormat::Png) {
        return png::Decode(file);
    }
    return bmp::Decode(file);
}

}  // namespace

ENotSquare::ENotSquare(const std::string& fileName)
    : Exception(fileName +
                ": Picture is not of square dimensions. Torvelle is unable to proceed.") {}

LoadedPicture LoadSquarePicture(const std::string& fileName) {
    LoadedPicture picture;
    picture.FileBytes = files::ReadWholeFile(fileName);
    const PictureFormat format = JudgeSquarePicture(fileName, picture.FileBytes);
    picture.Picture = Reading(fileName, [&] { return Decode(format, picture.FileBytes); });
    return picture;
}

LoadedPicture DecodeJudgedPicture(const std::string& fileName, PictureFormat format,
                                  ByteBuffer file) {
    LoadedPicture picture;
    picture.FileBytes.assign(file.Data(), file.Data() + file.Size());
    file = ByteBuffer();
    picture.Picture = Reading(fileName, [&] { return Decode(format, picture.FileBytes); });
    return picture;
}

PictureFormat JudgeSquarePicture(const std::string& fileName, std::span<const std::uint8_t> file) {
    const PictureFormat format = FormatOfFile(fileName, file);
    SquareSideFromHeaders(fileName, format, file);
    return format;
}

bool HasPlainRows(PictureFormat format, std::span<const std::uint8_t> file) {
    return format == PictureFormat::Bmp && bmp::HasPlainRows(bmp::ReadHeaders(file).Kind);
}

bmp::FileRows ReadSquareRows(const std::string& fileName, std::span<const std::uint8_t> file) {
    return Reading(fileName, [&] { return bmp::ReadRows(file); });
}

std::int32_t SquareSideOf(const std::string& fileName) {
    const std::vector<std::uint8_t> start =
        files::ReadFileStart(fileName, std::max(bmp::kHeadersBytes, png::kHeadersBytes));
    return SquareSideFromHeaders(fileName, FormatOfFile(fileName, start), start);
}

std::uint32_t SideOf(const StoredPicture& picture) {
    if (const auto* bitmap = std::get_if<bmp::Image>(&picture)) {
        return static_cast<std::uint32_t>(bitmap->Width);
    }
    return std::get<png::Image>(picture).Width;
}

void SavePicture(const StoredPicture& picture, PictureFormat format, const std::string& fileName) {
    files::WriteOutputFile(fileName, EncodeAs(picture, format));
}
