#include "formats/PictureFile.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "files/FileIo.h"
#include "formats/FileNamedErrors.h"
#include "formats/FormatTable.h"
#include "support/Exceptions.h"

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

// The start of a file as far as its headers go: its format's HeadersBytes first, then more while
// the entry finds that they go on past the bytes read (each read at least twice as long as the
// last), never more than a picture file may have.
std::vector<std::uint8_t> HeadersOf(const std::string& fileName) {
    std::size_t asked = MostHeadersBytes();
    std::vector<std::uint8_t> start = files::ReadFileStart(fileName, asked);
    const PictureFormat& format =
        ReadingFile(fileName, [&]() -> const PictureFormat& { return FormatOfContent(start); });
    for (;;) {
        const std::size_t needed = format.HeadersBytesOf(start);
        if (needed <= start.size() || start.size() < asked || asked >= files::MaxPictureFileBytes) {
            return start;
        }
        asked = static_cast<std::size_t>(
            std::min<std::uint64_t>(std::max(needed, 2 * asked), files::MaxPictureFileBytes));
        start = files::ReadFileStart(fileName, asked);
    }
}

}  // namespace

PictureFile ReadPictureFile(const std::string& fileName) {
    ByteBuffer bytes = files::ReadWholeFileUncleared(fileName);
    JudgedHeaders judged = Judge(fileName, bytes.Bytes());
    return {fileName, std::move(bytes), judged.Format, std::move(judged.Headers)};
}

PictureFile ReadStandardInputPicture() {
    ByteBuffer bytes = files::ReadStandardInput();
    // Said apart from a file of no known format: more likely nothing was piped in at all.
    if (bytes.Size() == 0) {
        throw EFOpenError(std::string("Cannot read picture ") + kFromStandardInput +
                          ": it is empty");
    }
    JudgedHeaders judged = Judge(kFromStandardInput, bytes.Bytes());
    return {kFromStandardInput, std::move(bytes), judged.Format, std::move(judged.Headers)};
}

std::unique_ptr<StoredPicture> DecodePicture(PictureFile file) {
    return ReadingFile(file.Name,
                       [&] { return file.Format->Decode(file.Bytes.Bytes(), file.Headers); });
}

std::unique_ptr<StoredPicture> LoadPicture(const std::string& fileName) {
    return DecodePicture(ReadPictureFile(fileName));
}

PictureSize SizeOf(const std::string& fileName) {
    const std::vector<std::uint8_t> start = HeadersOf(fileName);
    const PictureHeaders headers = Judge(fileName, start).Headers;
    return {static_cast<std::uint32_t>(headers.Width), static_cast<std::uint32_t>(headers.Height)};
}

}  // namespace formats
