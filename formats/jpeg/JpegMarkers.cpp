/*
 * Steps from segment to segment by their length fields until the frame header, and reads the
 * orientation out of the TIFF structure in an EXIF payload. The segments returned are views into
 * the caller's bytes, which must outlive them. When the bytes run out, the walk reports how many
 * it needs instead of throwing; it keeps no state, so a caller with more bytes starts again from
 * the beginning. Markers that make no sense throw, while unreadable EXIF only gives orientation 1.
 */
#include "formats/jpeg/JpegMarkers.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "formats/jpeg/JpegErrors.h"

namespace jpeg::detail {
namespace {

constexpr std::uint8_t kFill = 0xFF;
constexpr std::uint8_t kDht = 0xC4;
constexpr std::uint8_t kJpg = 0xC8;
constexpr std::uint8_t kDac = 0xCC;
constexpr std::uint8_t kSoi = 0xD8;
constexpr std::uint8_t kEoi = 0xD9;
constexpr std::uint8_t kSos = 0xDA;
constexpr std::uint8_t kTem = 0x01;
constexpr std::uint8_t kApp1 = 0xE1;

constexpr std::array<std::uint8_t, 6> kExifStart{'E', 'x', 'i', 'f', 0, 0};

bool IsRestart(std::uint8_t marker) {
    return marker >= 0xD0 && marker <= 0xD7;
}

std::string MarkerName(std::uint8_t marker) {
    char name[8];
    std::snprintf(name, sizeof name, "0xFF%02X", marker);
    return name;
}

bool IsExif(std::span<const std::uint8_t> payload) {
    return payload.size() >= kExifStart.size() &&
           std::equal(kExifStart.begin(), kExifStart.end(), payload.begin());
}

// A marker that stands alone where only a segment may come before the frame header.
void RefuseBeforeFrame(std::uint8_t marker) {
    if (marker == kSos) {
        throw EMalformed("The JPEG file starts its scan before its frame header (SOF).");
    }
    // 0xFF00 is how scan data writes a plain 0xFF byte, so it cannot start a segment.
    if (marker == kEoi || marker == kSoi || IsRestart(marker) || marker == 0x00) {
        throw EMalformed("The JPEG file has the marker " + MarkerName(marker) +
                         " before its frame header (SOF).");
    }
}

// Reads the fields of a TIFF structure in its byte order; Holds tells what lies within it.
class TiffReader {
  public:
    TiffReader(std::span<const std::uint8_t> tiff, bool littleEndian)
        : tiff_(tiff), little_(littleEndian) {}

    // The sum is taken in 64 bits, so a 32-bit offset from the file cannot wrap round and seem to
    // fit. The reads below do not check their range: Holds must have covered it first.
    bool Holds(std::uint64_t at, std::uint64_t bytes) const { return at + bytes <= tiff_.size(); }
    std::uint32_t Read16(std::uint64_t at) const { return Read(at, 2); }
    std::uint32_t Read32(std::uint64_t at) const { return Read(at, 4); }

  private:
    // The bytes 0x12 0x01 give 0x0112 in little-endian order and 0x1201 in big-endian order.
    std::uint32_t Read(std::uint64_t at, int bytes) const {
        std::uint32_t value = 0;
        for (int i = 0; i < bytes; ++i) {
            const std::uint32_t byte = tiff_[at + static_cast<std::uint64_t>(i)];
            value |= little_ ? byte << (8 * i) : byte << (8 * (bytes - 1 - i));
        }
        return value;
    }

    std::span<const std::uint8_t> tiff_;
    bool little_;
};

}  // namespace

bool IsFrameMarker(std::uint8_t marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != kDht && marker != kJpg && marker != kDac;
}

MarkerWalk WalkToFrame(std::span<const std::uint8_t> fileStart) {
    MarkerWalk walk;
    std::size_t at = 2;  // past the start-of-image marker
    for (;;) {
        if (at >= fileStart.size()) {
            walk.BytesNeeded = at + 4;  // a marker and its length
            return walk;
        }
        if (fileStart[at] != kFill) {
            throw EMalformed("The JPEG file has no marker where one should be, at byte " +
                             std::to_string(at) + ".");
        }
        while (at < fileStart.size() && fileStart[at] == kFill) {
            ++at;  // a marker may be preceded by any number of fill bytes
        }
        // `at` is now on the marker code, and the code and two length bytes must be present. This
        // holds even for a marker without a length, since a frame header still has to follow it.
        if (at + 3 > fileStart.size()) {
            walk.BytesNeeded = at + 3;
            return walk;
        }
        const std::uint8_t marker = fileStart[at++];
        if (marker == kTem) {
            continue;
        }
        RefuseBeforeFrame(marker);
        // For FF E0 00 10 at byte 2, `at` is 4 here and the length 16, which counts its own two
        // bytes: the payload is the 14 bytes from byte 6, and the next marker is due at byte 20.
        const std::size_t length = std::size_t{fileStart[at]} << 8 | fileStart[at + 1];
        if (length < 2) {
            throw EMalformed("The JPEG file's segment " + MarkerName(marker) + " at byte " +
                             std::to_string(at - 2) + " claims a length of " +
                             std::to_string(length) + " bytes, shorter than its length field.");
        }
        const std::size_t end = at + length;
        if (end > fileStart.size()) {
            // Asking for the next marker and its length too lets a walk over that many bytes get
            // past this segment.
            walk.BytesNeeded = end + 4;
            return walk;
        }
        const Segment segment{marker, fileStart.subspan(at + 2, length - 2)};
        if (IsFrameMarker(marker)) {
            walk.Frame = segment;
            return walk;
        }
        if (marker == kApp1 && !walk.Exif && IsExif(segment.Payload)) {
            walk.Exif = segment;
        }
        at = end;
    }
}

int OrientationOf(std::span<const std::uint8_t> exifPayload) {
    constexpr int kAsStored = 1;
    constexpr std::uint32_t kOrientationTag = 0x0112;
    constexpr std::uint32_t kShort = 3;
    if (!IsExif(exifPayload)) {
        return kAsStored;
    }
    const std::span<const std::uint8_t> tiff = exifPayload.subspan(kExifStart.size());
    // A TIFF header takes 8 bytes: II (little-endian) or MM (big-endian), the number 42, and the
    // offset of IFD0, counted from the start of the TIFF structure and not of the payload.
    if (tiff.size() < 8 || tiff[0] != tiff[1] || (tiff[0] != 'I' && tiff[0] != 'M')) {
        return kAsStored;
    }
    const TiffReader reader(tiff, tiff[0] == 'I');
    if (reader.Read16(2) != 42) {
        return kAsStored;
    }
    const std::uint64_t ifd = reader.Read32(4);
    if (!reader.Holds(ifd, 2)) {
        return kAsStored;
    }
    const std::uint32_t entries = reader.Read16(ifd);
    for (std::uint32_t i = 0; i < entries; ++i) {
        // Entries of 12 bytes follow the two-byte count: with IFD0 at 8, entry 1 starts at 22. A
        // count larger than the payload can hold ends at the Holds check below.
        const std::uint64_t entry = ifd + 2 + 12 * std::uint64_t{i};
        if (!reader.Holds(entry, 12)) {
            return kAsStored;
        }
        if (reader.Read16(entry) != kOrientationTag) {
            continue;
        }
        // A single short fills the first two bytes of the four-byte value field in either byte
        // order. Read as 32 bits, a big-endian 6 would come out as 0x00060000.
        const std::uint32_t value = reader.Read16(entry + 8);
        const bool oneShort = reader.Read16(entry + 2) == kShort && reader.Read32(entry + 4) == 1;
        return oneShort && value >= 1 && value <= 8 ? static_cast<int>(value) : kAsStored;
    }
    return kAsStored;
}

}  // namespace jpeg::detail
