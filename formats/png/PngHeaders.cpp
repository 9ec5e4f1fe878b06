/*
 * Checks a PNG file's signature and IHDR chunk and returns what the header says, leaving the
 * pixels alone. ReadHeaders goes from signature to length, chunk type and checksum, then has the
 * library check the fields, and compares the pixel count with the cap last. The order matters, as
 * the checksum test reads at fixed offsets that the length test has to cover first.
 */
#include <zlib.h>

#include <algorithm>
#include <array>
#include <string>

#include "formats/png/PngContext.h"
#include "formats/png/PngErrors.h"
#include "formats/png/PngImage.h"

namespace png {
namespace {

constexpr std::array<std::uint8_t, 8> kSignature{137, 80, 78, 71, 13, 10, 26, 10};
constexpr std::size_t kIhdrStart = 8;  // its length field; type and data follow

std::uint32_t BigEndian32(const std::uint8_t* bytes) {
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
           (std::uint32_t{bytes[2]} << 8) | bytes[3];
}

// The library checks the fields but leaves the header's checksum for the full decode; a reader
// of headers alone must not take a damaged header at its word.
void CheckIhdrChunk(std::span<const std::uint8_t> fileStart) {
    // No bounds check here: the caller must have made sure of kHeadersBytes (33) bytes, where the
    // stored checksum ends.
    const std::uint8_t* chunk = fileStart.data() + kIhdrStart;
    static constexpr std::array<std::uint8_t, 4> kIhdr{'I', 'H', 'D', 'R'};
    if (BigEndian32(chunk) != 13 || !std::equal(kIhdr.begin(), kIhdr.end(), chunk + 4)) {
        throw Error("The PNG file does not start with its header chunk (IHDR).");
    }
    // The CRC covers type and data but not the length field, so 17 bytes from chunk + 4; the
    // stored value follows at chunk + 21.
    const auto crc = static_cast<std::uint32_t>(crc32(0, chunk + 4, 4 + 13));
    if (crc != BigEndian32(chunk + 8 + 13)) {
        throw Error(
            "The PNG file's header chunk (IHDR) is damaged: its checksum "
            "does not match.");
    }
}

std::string Number(std::uint64_t value) {
    return std::to_string(value);
}

}  // namespace

bool HasPngSignature(std::span<const std::uint8_t> fileStart) {
    return fileStart.size() >= kSignature.size() &&
           std::equal(kSignature.begin(), kSignature.end(), fileStart.begin());
}

HeaderSummary ReadHeaders(std::span<const std::uint8_t> fileStart, std::uint64_t maxPixels) {
    if (!HasPngSignature(fileStart)) {
        throw Error("This is not a PNG file: it does not start with the PNG signature.");
    }
    if (fileStart.size() < kHeadersBytes) {
        throw Error("The PNG file ends within its header chunk (IHDR).");
    }
    CheckIhdrChunk(fileStart);
    const detail::Context context = detail::NewContext(0);
    // Only the first 33 bytes are handed over, even when the caller passed the whole file.
    detail::Check(spng_set_png_buffer(context.get(), fileStart.data(), kHeadersBytes),
                  "read the PNG file's header");
    spng_ihdr ihdr{};
    detail::Check(spng_get_ihdr(context.get(), &ihdr), "read the PNG file's header");
    // Widened before multiplying: in 32 bits, 65536 x 65536 would wrap to 0 and pass the cap.
    if (std::uint64_t{ihdr.width} * ihdr.height > maxPixels) {
        throw Error("The PNG file claims " + Number(ihdr.width) + " x " + Number(ihdr.height) +
                    " pixels, more than this program accepts (" + Number(maxPixels) + ").");
    }
    HeaderSummary summary;
    summary.Width = ihdr.width;
    summary.Height = ihdr.height;
    summary.BitDepth = ihdr.bit_depth;
    summary.Colour = static_cast<ColourType>(ihdr.color_type);
    summary.Interlaced = ihdr.interlace_method != SPNG_INTERLACE_NONE;
    return summary;
}

}  // namespace png
