// Decodes arbitrary bytes as a WebP file; whatever decodes must agree with what its headers say
// from the first bytes alone, and survive being written (lossless) and read again unchanged:
// size, alpha, every pixel, the profile and the metadata. A crash, a sanitizer report, an
// exception outside the reader's error family or a disagreement is a finding. The library itself
// is Debian's, built without coverage: the search is guided by our side of it (the chunk walk,
// the headers, the chunks handed to the library and put together again).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

#include "formats/webp/WebpErrors.h"
#include "formats/webp/WebpImage.h"

namespace {

// Far below the reader's own cap, so that a large picture inside a small file does not stall
// the search under the sanitizers.
constexpr std::uint64_t kFuzzMaxPixels = std::uint64_t{1} << 22;

void Fail(const char* what) {
    std::fprintf(stderr, "the decoded picture disagrees: %s\n", what);
    std::abort();
}

void CompareWithHeaders(std::span<const std::uint8_t> file, const webp::Image& image) {
    const std::size_t headersBytes = webp::HeadersBytesOf(file);
    if (headersBytes > file.size()) {
        Fail("its headers ask for more bytes than the whole file");
    }
    const webp::HeaderSummary headers = webp::ReadHeaders(file.first(headersBytes), kFuzzMaxPixels);
    if (headers.Width != image.Width || headers.Height != image.Height) {
        Fail("size");
    }
    if (headers.Lossless == image.StoredLossily) {
        Fail("coding");
    }
    const std::size_t samples = std::size_t{image.Width} * image.Height *
                                static_cast<std::size_t>(webp::BytesPerPixel(image.HasAlpha));
    if (image.Pixels.size() != samples) {
        Fail("samples");
    }
}

void CompareRoundTrip(const webp::Image& first, const webp::Image& second) {
    if (second.Width != first.Width || second.Height != first.Height ||
        second.HasAlpha != first.HasAlpha) {
        Fail("size or alpha after a round trip");
    }
    if (second.IccProfile != first.IccProfile || second.Exif != first.Exif ||
        second.Xmp != first.Xmp) {
        Fail("profile or metadata after a round trip");
    }
    if (second.Pixels != first.Pixels) {
        Fail("pixels after a round trip");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> file(data, size);
    webp::Image image;
    try {
        image = webp::Decode(file, kFuzzMaxPixels);
    } catch (const webp::Error&) {
        return 0;  // refused with a clear error: the expected outcome for most inputs
    }
    CompareWithHeaders(file, image);
    std::vector<std::uint8_t> written;
    try {
        written = webp::Encode(image);
    } catch (const webp::Error& error) {
        // What the reader accepts, the writer must be able to write back.
        std::fprintf(stderr, "cannot write back what was read: %s\n", error.what());
        std::abort();
    }
    CompareRoundTrip(image, webp::Decode(written));
    return 0;
}
