// Measures arbitrary bytes as a placeable WMF or an EMF. A crash, a sanitizer report (an
// overflow in the unit conversion included), an exception outside the picture-error family or a
// negative size is a finding.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "platform/graphics/MetafileFormat.h"
#include "support/Exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PictureSize measured;
    try {
        measured = MeasureMetafile(std::span<const std::uint8_t>(data, size));
    } catch (const EInvalidGraphic&) {
        return 0;  // refused with a clear error: the expected outcome for most inputs
    }
    if (measured.Width < 0 || measured.Height < 0) {
        std::fprintf(stderr, "metafile measured %d x %d\n", measured.Width, measured.Height);
        std::abort();
    }
    return 0;
}
