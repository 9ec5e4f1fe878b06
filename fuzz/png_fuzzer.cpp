// Decodes arbitrary bytes as a PNG file; whatever decodes must survive being written and read
// again unchanged: colour type, depth, every carried chunk and every pixel. A crash, a sanitizer
// report, an exception outside the picture-error family or a round-trip difference is a finding.
// The library itself is Debian's, built without coverage: the search is guided by our side of it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "formats/png/PngErrors.h"
#include "formats/png/PngImage.h"

namespace {

// Far below the reader's own cap, so that a large picture inside a small file does not stall
// the search under the sanitizers.
constexpr std::uint64_t kFuzzMaxPixels = std::uint64_t{1} << 22;

void Fail(const char* what) {
    std::fprintf(stderr, "round trip changed the picture: %s\n", what);
    std::abort();
}

void CompareRoundTrip(const png::Image& first, const png::Image& second) {
    if (second.Width != first.Width || second.Height != first.Height) {
        Fail("size");
    }
    if (second.Colour != first.Colour || second.BitDepth != first.BitDepth) {
        Fail("colour type or depth");
    }
    if (second.Palette != first.Palette || second.Transparent != first.Transparent) {
        Fail("palette or transparency");
    }
    if (second.Gamma != first.Gamma || second.Chroma != first.Chroma ||
        second.SrgbIntent != first.SrgbIntent || second.Icc != first.Icc) {
        Fail("colour chunks");
    }
    if (second.Physical != first.Physical || second.Texts != first.Texts) {
        Fail("size or text chunks");
    }
    // Written as they were read, the chunks are read back the same, at the same places.
    if (first.AsRead && second.Carried != first.Carried) {
        Fail("carried chunks");
    }
    if (second.Pixels != first.Pixels) {
        Fail("pixels");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    png::Image first;
    try {
        first = png::Decode(std::span<const std::uint8_t>(data, size), kFuzzMaxPixels);
    } catch (const png::Error&) {
        return 0;  // refused with a clear error: the expected outcome for most inputs
    }
    std::vector<std::uint8_t> written;
    try {
        written = png::Encode(first);
    } catch (const png::Error& error) {
        // What the reader accepts, the writer must be able to write back.
        std::fprintf(stderr, "cannot write back what was read: %s\n", error.what());
        std::abort();
    }
    CompareRoundTrip(first, png::Decode(written));
    return 0;
}
