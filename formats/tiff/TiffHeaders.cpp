/*
 * Decides from a file's first bytes whether its picture can be taken, before any pixel is decoded.
 * HeadersBytesOf walks the chain of directories to say how many bytes are needed; ReadHeaders
 * walks it again over those bytes and returns a summary or throws. Both begin with
 * HasTiffSignature. The sample and byte counts that the codec's other code relies on are worked
 * out here too.
 */
#include <algorithm>
#include <string>

#include "formats/tiff/TiffErrors.h"
#include "formats/tiff/TiffImage.h"
#include "formats/tiff/TiffLayout.h"
#include "formats/tiff/TiffStructure.h"

namespace tif {
namespace {

// A judged value taking more than this is refused from its count alone: no need to read it.
constexpr std::uint64_t kMostJudgedBytes = 1024;

std::string Number(std::uint64_t value) {
    return std::to_string(value);
}

// The end of the furthest value of the judged tags, as far as the first directory says.
std::uint64_t JudgedValuesEnd(const detail::Directory& directory) {
    std::uint64_t end = 0;
    for (std::uint16_t tag : detail::LayoutTags()) {
        const detail::Entry* entry = directory.Find(tag);
        // With at most 1024 bytes in the value, the second test keeps the sum below from wrapping
        // round. Six bytes at offset 5000 end at 5006.
        if (entry != nullptr && entry->ValueBytes <= kMostJudgedBytes &&
            entry->ValueAt <= UINT64_MAX - kMostJudgedBytes) {
            end = std::max(end, entry->ValueAt + entry->ValueBytes);
        }
    }
    return end;
}

void CheckSinglePage(const detail::Chain& chain) {
    if (chain.Pages <= 1) {
        return;
    }
    // A count that reached the limit may fall short of the real number, hence "at least".
    const bool counted = chain.Pages < detail::kMostPagesCounted;
    throw EUnsupported("The TIFF file has " + std::string(counted ? "" : "at least ") +
                       Number(chain.Pages) + " pages; Torvelle takes single pictures.");
}

}  // namespace

int SamplesPerPixel(Photometric colour, Alpha extra) {
    return (colour == Photometric::Rgb ? 3 : 1) + (extra == Alpha::None ? 0 : 1);
}

// 16-bit gray with alpha takes 2 * 2 = 4 bytes; a palette index takes 1.
int BytesPerPixel(Photometric colour, Alpha extra, std::uint8_t bitsPerSample) {
    return SamplesPerPixel(colour, extra) * (bitsPerSample > 8 ? 2 : 1);
}

bool HasTiffSignature(std::span<const std::uint8_t> fileStart) {
    // Both byte-order letters must agree, and the size is tested before any byte is read.
    if (fileStart.size() < 4 || fileStart[0] != fileStart[1]) {
        return false;
    }
    // The number after the letters, 42 or 43 for BigTIFF, follows their byte order: low byte first
    // after "II", last after "MM".
    if (fileStart[0] == 'I') {
        return fileStart[3] == 0 && (fileStart[2] == 42 || fileStart[2] == 43);
    }
    return fileStart[0] == 'M' && fileStart[2] == 0 && (fileStart[3] == 42 || fileStart[3] == 43);
}

std::size_t HeadersBytesOf(std::span<const std::uint8_t> fileStart) {
    if (!HasTiffSignature(fileStart)) {
        return fileStart.size();
    }
    try {
        const detail::Chain chain = detail::WalkChain(fileStart);
        std::uint64_t needed = chain.BytesNeeded;
        if (chain.First) {
            needed = std::max(needed, JudgedValuesEnd(*chain.First));
        }
        // The offsets are 64-bit, so the result is capped where size_t is narrower.
        return static_cast<std::size_t>(std::min<std::uint64_t>(needed, SIZE_MAX));
    } catch (const Error&) {
        return fileStart.size();  // ReadHeaders refuses these bytes as they are
    }
}

HeaderSummary ReadHeaders(std::span<const std::uint8_t> fileStart, std::uint64_t maxPixels) {
    if (!HasTiffSignature(fileStart)) {
        throw EMalformed("This is not a TIFF file: it does not start with a TIFF header.");
    }
    const detail::Chain chain = detail::WalkChain(fileStart);
    if (!chain.First) {
        throw ETruncated("The TIFF file ends before its first directory does.");
    }
    const detail::FileBytes file(fileStart, chain.BigEndian);
    // Judged before the chain's completeness is checked, so an unacceptable picture is refused for
    // what it is even when later directories are cut off.
    HeaderSummary summary = detail::Judge(detail::LayoutOf(file, *chain.First), maxPixels);
    if (chain.BytesNeeded > fileStart.size()) {
        throw ETruncated("The TIFF file ends before its chain of directories does.");
    }
    // Counts pages only once the whole chain is known to lie within the bytes given.
    CheckSinglePage(chain);
    summary.BigEndian = chain.BigEndian;
    summary.BigTiff = chain.BigTiff;
    return summary;
}

}  // namespace tif
