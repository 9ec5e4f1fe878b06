#include "formats/bmp/BmpHeaders.h"
#include "formats/bmp/BmpImage.h"
#include "formats/bmp/BmpLayout.h"

namespace bmp {

HeaderSummary ReadHeaders(std::span<const std::uint8_t> fileStart, std::uint64_t maxPixels) {
    detail::ReadFileHeader(fileStart);
    const detail::DibHeader dib = detail::ReadDibHeader(fileStart);
    const detail::CompressionPlan plan = detail::PlanHeaders(dib, maxPixels);
    HeaderSummary summary;
    summary.Width = static_cast<std::int32_t>(dib.Width);
    summary.Height = static_cast<std::int32_t>(dib.Height < 0 ? -dib.Height : dib.Height);
    summary.BitsPerPixel = dib.BitCount;
    summary.Header = dib.Kind;
    summary.Kind = plan.Kind;
    return summary;
}

}  // namespace bmp
