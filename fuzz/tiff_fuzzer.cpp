// Decodes arbitrary bytes as a TIFF file; whatever decodes must agree with what its headers say
// from the bytes they ask for, and survive being written and read again unchanged: layout, colour
// map, carried tags and every sample. A crash, a sanitizer report, an exception outside the
// reader's error family or a difference is a finding. The library itself is Debian's, built
// without coverage: the search is guided by our side of it (the directory walk, the judging of
// the layout, the checks of the strips, the samples put in place).
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>

#include "formats/tiff/TiffErrors.h"
#include "formats/tiff/TiffImage.h"

namespace {

// Far below the reader's own cap, so that a large picture inside a small file does not stall
// the search under the sanitizers.
constexpr std::uint64_t kFuzzMaxPixels = std::uint64_t{1} << 22;

void Fail(const char* what) {
    std::fprintf(stderr, "the decoded picture disagrees: %s\n", what);
    std::abort();
}

void CompareWithHeaders(std::span<const std::uint8_t> file, const tif::Image& image) {
    const std::size_t headersBytes = tif::HeadersBytesOf(file);
    if (headersBytes > file.size()) {
        Fail("its headers ask for more bytes than the whole file");
    }
    const tif::HeaderSummary headers = tif::ReadHeaders(file.first(headersBytes), kFuzzMaxPixels);
    if (headers.Width != image.Width || headers.Height != image.Height) {
        Fail("size against the headers");
    }
    if (headers.Colour != image.Colour || headers.Extra != image.Extra ||
        headers.BitsPerSample != image.BitsPerSample) {
        Fail("layout against the headers");
    }
    const std::size_t bytes = std::size_t{image.Width} * image.Height *
                              static_cast<std::size_t>(tif::BytesPerPixel(image));
    if (image.Pixels.size() != bytes) {
        Fail("samples");
    }
}

// The library holds a rational as a float and writes it as the rational it finds nearest: for a
// few values, in its arrays (WhitePoint, PrimaryChromaticities), one a unit in the last place away.
bool CloseEnough(float a, float b) {
    return a == b || std::nextafter(a, b) == b;
}

template <std::size_t N>
bool CloseEnough(const std::optional<std::array<float, N>>& a,
                 const std::optional<std::array<float, N>>& b) {
    if (a.has_value() != b.has_value()) {
        return false;
    }
    for (std::size_t i = 0; a && i < N; ++i) {
        if (!CloseEnough((*a)[i], (*b)[i])) {
            return false;
        }
    }
    return true;
}

bool SameTags(const tif::CarriedTags& first, const tif::CarriedTags& second) {
    tif::CarriedTags exactly = second;
    exactly.WhitePoint = first.WhitePoint;
    exactly.PrimaryChromaticities = first.PrimaryChromaticities;
    return exactly == first && CloseEnough(first.WhitePoint, second.WhitePoint) &&
           CloseEnough(first.PrimaryChromaticities, second.PrimaryChromaticities);
}

void CompareRoundTrip(const tif::Image& first, const tif::Image& second) {
    if (second.Width != first.Width || second.Height != first.Height) {
        Fail("size written back");
    }
    if (second.Colour != first.Colour || second.Extra != first.Extra ||
        second.BitsPerSample != first.BitsPerSample || second.ColourMap != first.ColourMap) {
        Fail("layout written back");
    }
    if (second.BigEndian != first.BigEndian || second.BigTiff != first.BigTiff) {
        Fail("byte order or BigTIFF written back");
    }
    if (!SameTags(first, second)) {
        Fail("carried tags written back");
    }
    if (second.Pixels != first.Pixels) {
        Fail("pixels written back");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> file(data, size);
    tif::Image first;
    try {
        first = tif::Decode(file, kFuzzMaxPixels);
    } catch (const tif::Error&) {
        return 0;  // refused with a clear error: the expected outcome for most inputs
    }
    CompareWithHeaders(file, first);
    std::vector<std::uint8_t> written;
    try {
        written = tif::Encode(first);
    } catch (const tif::Error& error) {
        // What the reader accepts, the writer must be able to write back.
        std::fprintf(stderr, "cannot write back what was read: %s\n", error.what());
        std::abort();
    }
    CompareRoundTrip(first, tif::Decode(written, kFuzzMaxPixels));
    return 0;
}
