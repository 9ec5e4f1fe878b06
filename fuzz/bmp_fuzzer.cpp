// Decodes arbitrary bytes as a BMP file; whatever decodes must survive being written and read
// again unchanged. A crash, a sanitizer report, an exception outside the picture-error family or
// a round-trip difference is a finding.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "BmpErrors.h"
#include "BmpImage.h"
#include "ColourTranslator.h"

namespace {

// Far below the reader's own cap: a few-byte RLE stream may legally describe a picture of
// hundreds of megabytes, and allocating those under the sanitizers would stall the search.
constexpr std::uint64_t kFuzzMaxPixels = std::uint64_t{1} << 22;

void Fail(const char* what) {
    std::fprintf(stderr, "round trip changed the picture: %s\n", what);
    std::abort();
}

bool SameMasks(const bmp::ChannelMasks& a, const bmp::ChannelMasks& b) {
    return a.Red == b.Red && a.Green == b.Green && a.Blue == b.Blue && a.Alpha == b.Alpha;
}

void CompareRoundTrip(const bmp::Image& first, const bmp::Image& second) {
    if (second.Width != first.Width || second.Height != first.Height) {
        Fail("size");
    }
    if (second.BitsPerPixel != first.BitsPerPixel) {
        Fail("depth");
    }
    if (second.Palette != first.Palette) {
        Fail("palette");
    }
    if (!SameMasks(second.Masks, first.Masks)) {
        Fail("masks");
    }
    if (second.Values != first.Values) {
        Fail("stored values");
    }
    const bmp::ColourTranslator firstColours(first);
    const bmp::ColourTranslator secondColours(second);
    for (std::size_t i = 0; i < first.Values.size(); ++i) {
        const TColor colour = firstColours.ColourOf(first.Values[i]);
        if (secondColours.ColourOf(second.Values[i]) != colour ||
            SwapRedAndBlue(bmp::ColourOf(first, first.Values[i])) != colour) {
            Fail("colour");
        }
        const std::uint32_t back = firstColours.ValueFor(colour, first.Values[i]);
        if (firstColours.ColourOf(back) != colour) {
            Fail("writing back a colour just read");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    bmp::Image first;
    try {
        first = bmp::Decode(std::span<const std::uint8_t>(data, size), kFuzzMaxPixels);
    } catch (const bmp::Error&) {
        return 0;  // refused with a clear error: the expected outcome for most inputs
    }
    const std::vector<std::uint8_t> written = bmp::Encode(first);
    CompareRoundTrip(first, bmp::Decode(written));
    return 0;
}
