// Decodes arbitrary bytes as a GIF file; whatever decodes must agree with what its headers say
// from the first bytes alone, and survive being written and read again unchanged: every field,
// table, extension and index, and the file written must come back byte for byte. A crash, a
// sanitizer report, an exception outside the reader's error family or a difference is a finding.
// giflib itself is Debian's, built without coverage: the search is guided by our side of it (the
// block walk, the checks before decoding, the rows put in order, the flags written back).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

#include "formats/gif/GifErrors.h"
#include "formats/gif/GifImage.h"

namespace {

// Far below the reader's own cap, so that a large picture inside a small file does not stall
// the search under the sanitizers.
constexpr std::uint64_t kFuzzMaxPixels = std::uint64_t{1} << 22;

void Fail(const char* what) {
    std::fprintf(stderr, "the GIF picture disagrees: %s\n", what);
    std::abort();
}

void CompareHeaders(std::span<const std::uint8_t> file, const gif::Image& image) {
    const std::size_t headersBytes = gif::HeadersBytesOf(file);
    if (headersBytes > file.size()) {
        Fail("its headers ask for more bytes than the whole file");
    }
    const gif::HeaderSummary headers = gif::ReadHeaders(file.first(headersBytes), kFuzzMaxPixels);
    if (headers.Width != image.Width || headers.Height != image.Height ||
        headers.Left != image.Left || headers.Top != image.Top ||
        headers.ScreenWidth != image.ScreenWidth || headers.ScreenHeight != image.ScreenHeight) {
        Fail("size or place against the headers");
    }
    if (headers.Interlaced != gif::IsInterlaced(image)) {
        Fail("interlacing against the headers");
    }
    if (image.Pixels.size() != std::size_t{image.Width} * image.Height) {
        Fail("pixels");
    }
}

void CompareRoundTrip(const gif::Image& first, const gif::Image& second) {
    if (second.Signature != first.Signature || second.ScreenWidth != first.ScreenWidth ||
        second.ScreenHeight != first.ScreenHeight || second.ScreenFlags != first.ScreenFlags ||
        second.Background != first.Background || second.AspectByte != first.AspectByte) {
        Fail("screen descriptor written back");
    }
    if (second.GlobalTable != first.GlobalTable || second.LocalTable != first.LocalTable) {
        Fail("colour tables written back");
    }
    if (second.Before != first.Before || second.After != first.After) {
        Fail("extensions written back");
    }
    if (second.Left != first.Left || second.Top != first.Top || second.Width != first.Width ||
        second.Height != first.Height || second.ImageFlags != first.ImageFlags) {
        Fail("image descriptor written back");
    }
    if (second.Pixels != first.Pixels) {
        Fail("pixels written back");
    }
}

std::vector<std::uint8_t> WrittenBack(const gif::Image& image) {
    try {
        return gif::Encode(image);
    } catch (const gif::Error& error) {
        // What the reader accepts, the writer must be able to write back.
        std::fprintf(stderr, "cannot write back what was read: %s\n", error.what());
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> file(data, size);
    gif::Image first;
    try {
        first = gif::Decode(file, kFuzzMaxPixels);
    } catch (const gif::Error&) {
        return 0;  // refused with a clear error: the expected outcome for most inputs
    }
    CompareHeaders(file, first);
    const std::vector<std::uint8_t> written = WrittenBack(first);
    const gif::Image second = gif::Decode(written, kFuzzMaxPixels);
    CompareRoundTrip(first, second);
    if (WrittenBack(second) != written) {
        Fail("a file written here does not come back byte for byte");
    }
    return 0;
}
