// Decodes arbitrary bytes as a BMP file; whatever decodes must survive being written, plainly and
// like the file it came from, and read again unchanged, and the in-place row reader must refuse and
// accept what the decoder does, with the same messages and the same headers written for what it
// accepts. A crash, a sanitizer report, an exception outside the picture-error family or a
// round-trip difference is a finding.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <stdexcept>
#include <string>

#include "formats/bmp/BmpErrors.h"
#include "formats/bmp/BmpFileRows.h"
#include "formats/bmp/BmpImage.h"
#include "formats/bmp/ColourTranslator.h"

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
            SwapRedAndBlue(bmp::RgbOfValue(first, first.Values[i])) != colour) {
            Fail("colour");
        }
        const std::uint32_t back = firstColours.ValueFor(colour, first.Values[i]);
        if (firstColours.ColourOf(back) != colour) {
            Fail("writing back a colour just read");
        }
    }
}

void CompareRowReader(std::span<const std::uint8_t> file, const std::string& refusal,
                      const bmp::Image& decoded) {
    bmp::FileRows rows;
    try {
        rows = bmp::ReadRows(file, kFuzzMaxPixels);
    } catch (const std::invalid_argument&) {
        return;  // run-length pixels: the row reader leaves them to the decoder
    } catch (const bmp::Error& error) {
        if (refusal != error.what()) {
            Fail("the row reader refused otherwise than the decoder");
        }
        return;
    }
    if (!refusal.empty()) {
        Fail("the row reader took a file the decoder refused");
    }
    const bmp::EncodedLayout layout = bmp::PlanEncode(rows.Picture);
    std::vector<std::uint8_t> headers(layout.PixelOffset);
    bmp::EncodeHeaders(rows.Picture, layout, headers);
    const std::vector<std::uint8_t> written = bmp::Encode(decoded);
    if (!std::equal(headers.begin(), headers.end(), written.begin())) {
        Fail("the row reader's picture is written with other headers");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> file(data, size);
    bmp::Image first;
    std::string refusal;
    try {
        first = bmp::Decode(file, kFuzzMaxPixels);
    } catch (const bmp::Error& error) {
        refusal = error.what();  // refused with a clear error: the expected outcome for most inputs
    }
    CompareRowReader(file, refusal, first);
    if (!refusal.empty()) {
        return 0;
    }
    const std::vector<std::uint8_t> written = bmp::Encode(first);
    CompareRoundTrip(first, bmp::Decode(written));
    // Written like the file read: its own rows, or a new run-length stream of our own.
    CompareRoundTrip(first, bmp::Decode(bmp::EncodeLike(first, file)));
    return 0;
}
