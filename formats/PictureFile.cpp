#include "formats/PictureFile.h"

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

JudgedHeaders Judge(const std::string& fileName, std::span<const std::uint8_t> fileStart) {
    return ReadingFile(fileName, [&] {
        const PictureFormat& format = FormatOfContent(fileStart);
        return JudgedHeaders{&format, format.ReadHeaders(fileStart)};
    });
}

}  // namespace

PictureFile ReadPictureFile(const std::string& fileName) {
    ByteBuffer bytes = files::ReadWholeFileUncleared(fileName);
    JudgedHeaders judged = Judge(fileName, bytes.Bytes());
    return {fileName, std::move(bytes), judged.Format, std::move(judged.Headers)};
}

std::unique_ptr<StoredPicture> DecodePicture(PictureFile file) {
    return ReadingFile(file.Name,
                       [&] { return file.Format->Decode(file.Bytes.Bytes(), file.Headers); });
}

std::unique_ptr<StoredPicture> LoadPicture(const std::string& fileName) {
    return DecodePicture(ReadPictureFile(fileName));
}

PictureSize SizeOf(const std::string& fileName) {
    const std::vector<std::uint8_t> start = files::ReadFileStart(fileName, MostHeadersBytes());
    const PictureHeaders headers = Judge(fileName, start).Headers;
    return {static_cast<std::uint32_t>(headers.Width), static_cast<std::uint32_t>(headers.Height)};
}

}  // namespace formats
