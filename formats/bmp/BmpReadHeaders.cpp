/*
 * Reads both headers from the start of a file, has PlanHeaders check them, and keeps everything
 * for later decoding. ReadHeaders does the same work but returns just the summary.
 */
#include "formats/bmp/BmpHeaders.h"
#include "formats/bmp/BmpImage.h"
#include "formats/bmp/BmpLayout.h"
#include "formats/bmp/BmpParsedHeaders.h"

namespace bmp {

ParsedHeaders ParseHeaders(std::span<const std::uint8_t> fileStart, std::uint64_t maxPixels) {
    ParsedHeaders headers;
    headers.File = detail::ReadFileHeader(fileStart);
    headers.Dib = detail::ReadDibHeader(fileStart);
    headers.Plan = detail::PlanHeaders(headers.Dib, maxPixels);
    const detail::DibHeader& dib = headers.Dib;
    HeaderSummary& summary = headers.Summary;
    // These casts come after PlanHeaders, which has refused sizes that are not positive or exceed
    // the pixel limit.
    summary.Width = static_cast<std::int32_t>(dib.Width);
    summary.Height = static_cast<std::int32_t>(dib.Height < 0 ? -dib.Height : dib.Height);
    summary.BitsPerPixel = dib.BitCount;
    summary.Header = dib.Kind;
    summary.Kind = headers.Plan.Kind;
    return headers;
}

bool PaletteRunsIntoPixels(const ParsedHeaders& headers) {
    const detail::DibHeader& dib = headers.Dib;
    // Without a count the palette stops where the pixels start.
    if (!dib.HasColoursUsed || dib.ColoursUsed == 0) {
        return false;
    }
    // The sum is done in 64 bits so that a huge colour count cannot wrap. With a 40-byte header,
    // no masks and 256 entries of 4 bytes it is 14 + 40 + 1024 = 1078: pixels at 1078 share
    // nothing, pixels at 1000 do.
    const std::uint64_t paletteEnd = detail::kFileHeaderSize + std::uint64_t{dib.Size} +
                                     headers.Plan.MasksAfterHeader +
                                     std::uint64_t{dib.ColoursUsed} * dib.PaletteEntrySize;
    return paletteEnd > headers.File.PixelOffset;
}

HeaderSummary ReadHeaders(std::span<const std::uint8_t> fileStart, std::uint64_t maxPixels) {
    return ParseHeaders(fileStart, maxPixels).Summary;
}

}  // namespace bmp
