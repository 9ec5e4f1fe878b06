/*
 * Works out an icon's size from its directory alone, without decoding an image. MeasureIcon first
 * proves that the header and the whole entry table fit in the file, then passes each entry to
 * CheckEntryImage, so the fixed-offset reads stay in range. A failed check leaves through Refuse,
 * which throws.
 */
#include "platform/graphics/IconFormat.h"

#include <string>

#include "support/Exceptions.h"
#include "support/LittleEndian.h"

namespace {

constexpr std::size_t DirectoryHeaderBytes = 6;
constexpr std::size_t EntryBytes = 16;
constexpr std::uint16_t IconType = 1;

[[noreturn]] void Refuse(const std::string& reason) {
    throw EInvalidGraphic("Invalid icon: " + reason);
}

void CheckEntryImage(std::span<const std::uint8_t> file, std::size_t entryAt,
                     std::uint64_t directoryEnd) {
    // Both are held in 64 bits so that offset + size cannot wrap, as two large 32-bit values
    // would.
    const std::uint64_t size = little_endian::U32(file, entryAt + 8);
    const std::uint64_t offset = little_endian::U32(file, entryAt + 12);
    if (size == 0) {
        Refuse("an image has no data");
    }
    // Image data may start right at the directory's end, but not inside it: with two entries that
    // is 6 + 2 * 16 = 38.
    if (offset < directoryEnd || offset + size > file.size()) {
        Refuse("an image lies outside the file");
    }
}

// An entry stores 256 as 0, since its size fields are single bytes.
std::int32_t EntryDimension(std::uint8_t stored) {
    return stored == 0 ? 256 : stored;
}

}  // namespace

PictureSize MeasureIcon(std::span<const std::uint8_t> file) {
    if (file.size() < DirectoryHeaderBytes) {
        Refuse("the file is too short for an icon directory");
    }
    if (little_endian::U16(file, 0) != 0 || little_endian::U16(file, 2) != IconType) {
        Refuse("the file does not start with an icon directory");
    }
    const std::size_t count = little_endian::U16(file, 4);
    if (count == 0) {
        Refuse("the directory holds no image");
    }
    const std::uint64_t directoryEnd = DirectoryHeaderBytes + count * EntryBytes;
    if (directoryEnd > file.size()) {
        Refuse("the directory runs past the end of the file");
    }
    for (std::size_t entry = 0; entry < count; ++entry) {
        CheckEntryImage(file, DirectoryHeaderBytes + entry * EntryBytes, directoryEnd);
    }
    // Stored bytes 0 and 32 give 256 x 32.
    return PictureSize{EntryDimension(file[DirectoryHeaderBytes]),
                       EntryDimension(file[DirectoryHeaderBytes + 1])};
}
