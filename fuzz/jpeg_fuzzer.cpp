// Decodes arbitrary bytes as a JPEG file; whatever decodes must agree with what its headers say
// from the first bytes alone: the upright size, gray or colour, and one sample per pixel and
// channel. A crash, a sanitizer report, an exception outside the reader's error family or a
// disagreement is a finding. The library itself is Debian's, built without coverage: the search
// is guided by our side of it (the marker walk, the EXIF block, the rows put upright).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "formats/jpeg/JpegErrors.h"
#include "formats/jpeg/JpegImage.h"

namespace {

// Far below the reader's own cap, so that a large picture inside a small file does not stall
// the search under the sanitizers.
constexpr std::uint64_t kFuzzMaxPixels = std::uint64_t{1} << 22;

void Fail(const char* what) {
    std::fprintf(stderr, "the decoded picture disagrees with its headers: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> file(data, size);
    jpeg::Image image;
    try {
        image = jpeg::Decode(file, kFuzzMaxPixels);
    } catch (const jpeg::Error&) {
        return 0;  // refused with a clear error: the expected outcome for most inputs
    }
    const std::size_t headersBytes = jpeg::HeadersBytesOf(file);
    if (headersBytes > size) {
        Fail("its headers ask for more bytes than the whole file");
    }
    const jpeg::HeaderSummary headers = jpeg::ReadHeaders(file.first(headersBytes), kFuzzMaxPixels);
    if (headers.Width != image.Width || headers.Height != image.Height) {
        Fail("size");
    }
    if (headers.Colour != image.Colour) {
        Fail("gray or colour");
    }
    const std::size_t samples = std::size_t{image.Width} * image.Height *
                                static_cast<std::size_t>(jpeg::BytesPerPixel(image.Colour));
    if (image.Pixels.size() != samples) {
        Fail("samples");
    }
    return 0;
}
