/*
 * Measures a metafile from its headers, without playing its records. MeasureMetafile looks at the
 * first four bytes to choose between the placeable WMF and the EMF path. Each path checks the
 * length before it reads at fixed offsets, then the header's consistency, and hands the box's
 * extents to ToPixels with the matching units per inch. Anything that does not fit ends in Refuse,
 * which throws.
 */
#include "platform/graphics/MetafileFormat.h"

#include <cstdlib>
#include <limits>
#include <string>

#include "support/Exceptions.h"
#include "support/LittleEndian.h"

namespace {

constexpr std::uint32_t PlaceableKey = 0x9AC6CDD7;
constexpr std::size_t PlaceableHeaderBytes = 22;
constexpr std::size_t WmfHeaderBytes = 18;
constexpr std::uint16_t WmfHeaderWords = 9;

constexpr std::uint32_t EmfHeaderRecordType = 1;
constexpr std::uint32_t EmfSignature = 0x464D4520;  // " EMF"
constexpr std::size_t EmfHeaderBytes = 88;
constexpr std::int64_t HundredthsOfMmPerInch = 2540;

[[noreturn]] void Refuse(const std::string& reason) {
    throw EInvalidGraphic("Invalid metafile: " + reason);
}

// `extent` units of which `unitsPerInch` make an inch, in pixels, rounded to the nearest.
std::int32_t ToPixels(std::int64_t extent, std::int64_t unitsPerInch) {
    // Adding half the divisor makes the integer division round: 1000 units at 1440 per inch give
    // (96000 + 720) / 1440 = 67. The absolute value lets a box with swapped edges measure the same
    // as an upright one.
    const std::int64_t pixels =
        (std::llabs(extent) * MetafilePixelsPerInch + unitsPerInch / 2) / unitsPerInch;
    if (pixels > std::numeric_limits<std::int32_t>::max()) {
        Refuse("the picture is too large");
    }
    return static_cast<std::int32_t>(pixels);
}

// The placeable header's checksum: the XOR of the ten 16-bit words before it.
std::uint16_t PlaceableChecksum(std::span<const std::uint8_t> file) {
    std::uint16_t sum = 0;
    for (std::size_t at = 0; at < 20; at += 2) {
        sum ^= little_endian::U16(file, at);
    }
    return sum;
}

PictureSize MeasurePlaceableWmf(std::span<const std::uint8_t> file) {
    // Requires 22 + 18 = 40 bytes, which covers the reads below in both headers.
    if (file.size() < PlaceableHeaderBytes + WmfHeaderBytes) {
        Refuse("the file is too short for a placeable metafile");
    }
    // The checksum is the word at byte 20, straight after the twenty bytes it covers.
    if (little_endian::U16(file, 20) != PlaceableChecksum(file)) {
        Refuse("the placeable header's checksum is wrong");
    }
    const std::uint16_t metafileType = little_endian::U16(file, PlaceableHeaderBytes);
    if ((metafileType != 1 && metafileType != 2) ||
        little_endian::U16(file, PlaceableHeaderBytes + 2) != WmfHeaderWords) {
        Refuse("the metafile header after the placeable header is missing");
    }
    const std::int64_t unitsPerInch = little_endian::U16(file, 14);
    // ToPixels divides by this value, so zero has to be refused first.
    if (unitsPerInch == 0) {
        Refuse("the units per inch are zero");
    }
    // The edges are signed and widened to 64 bits before subtracting, so a box from -32768 to
    // 32767 gives 65535.
    const std::int64_t left = little_endian::I16(file, 6);
    const std::int64_t top = little_endian::I16(file, 8);
    const std::int64_t right = little_endian::I16(file, 10);
    const std::int64_t bottom = little_endian::I16(file, 12);
    return PictureSize{ToPixels(right - left, unitsPerInch), ToPixels(bottom - top, unitsPerInch)};
}

PictureSize MeasureEmf(std::span<const std::uint8_t> file) {
    if (file.size() < EmfHeaderBytes) {
        Refuse("the file is too short for an enhanced metafile header");
    }
    if (little_endian::U32(file, 40) != EmfSignature) {
        Refuse("the enhanced metafile signature is missing");
    }
    const std::uint32_t headerSize = little_endian::U32(file, 4);
    // The size the header states for itself must cover the 88 bytes read here and still lie within
    // the file.
    if (headerSize < EmfHeaderBytes || headerSize > file.size()) {
        Refuse("the enhanced metafile header has a wrong size");
    }
    const std::int64_t left = little_endian::I32(file, 24);
    const std::int64_t top = little_endian::I32(file, 28);
    const std::int64_t right = little_endian::I32(file, 32);
    const std::int64_t bottom = little_endian::I32(file, 36);
    // A frame 21000 wide gives (2016000 + 1270) / 2540 = 794 pixels.
    return PictureSize{ToPixels(right - left, HundredthsOfMmPerInch),
                       ToPixels(bottom - top, HundredthsOfMmPerInch)};
}

}  // namespace

PictureSize MeasureMetafile(std::span<const std::uint8_t> file) {
    // The length test comes first because an empty or tiny file has no four bytes to read; such a
    // file falls through to Refuse.
    if (file.size() >= 4 && little_endian::U32(file, 0) == PlaceableKey) {
        return MeasurePlaceableWmf(file);
    }
    if (file.size() >= 4 && little_endian::U32(file, 0) == EmfHeaderRecordType) {
        return MeasureEmf(file);
    }
    Refuse("the file is neither a placeable WMF nor an EMF");
}
