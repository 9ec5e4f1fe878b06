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

// `expected`, when given, is the only format the file may be of.
JudgedHeaders Judge(const std::string& fileName, std::span<const std::uint8_t> fileStart,
                    const PictureFormat* expected = nullptr) {
    return ReadingFile(fileName, [&] {
        const PictureFormat& format = FormatOfContent(fileStart);
        if (expected != nullptr && &format != expected) {
            throw EInvalidGraphic("This is a " + std::string(format.Title()) + " file, not a " +
                                  std::string(expected->Title()) + " file.");
        }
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

PictureSize SizeFromHeaders(const std::string& fileName, const PictureFormat* expected) {
    const std::vector<std::uint8_t> start = HeadersOf(fileName);
    const PictureHeaders headers = Judge(fileName, start, expected).Headers;
    return {static_cast<std::uint32_t>(headers.Width), static_cast<std::uint32_t>(headers.Height)};
}

}  // namespace

PictureFile ReadPictureFile(const std::string& fileName) {
    ByteBuffer bytes = files::ReadWholeFileUncleared(fileName);
    JudgedHeaders judged = Judge(fileName, bytes.Bytes());
    return {fileName, std::move(bytes), judged.Format, std::move(judged.Headers)};
}

PictureFile ReadPictureFile(const std::string& fileName, const PictureFormat& format) {
    ByteBuffer bytes = files::ReadWholeFileUncleared(fileName);
    JudgedHeaders judged = Judge(fileName, bytes.Bytes(), &format);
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
    return DecodeKeepingFile(file);
}

std::unique_ptr<StoredPicture> DecodeKeepingFile(const PictureFile& file) {
    return ReadingFile(file.Name,
                       [&] { return file.Format->Decode(file.Bytes.Bytes(), file.Headers); });
}

std::unique_ptr<StoredPicture> LoadPicture(const std::string& fileName) {
    return DecodePicture(ReadPictureFile(fileName));
}

PictureSize SizeOf(const std::string& fileName) {
    return SizeFromHeaders(fileName, nullptr);
}

PictureSize SizeOf(const std::string& fileName, const PictureFormat& format) {
    return SizeFromHeaders(fileName, &format);
}

}  // namespace formats
