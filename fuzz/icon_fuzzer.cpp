// Measures arbitrary bytes as an icon file. A crash, a sanitizer report, an exception outside the
// picture-error family or a size no icon directory can hold is a finding.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "platform/graphics/IconFormat.h"
#include "support/Exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PictureSize measured;
    try {
        measured = MeasureIcon(std::span<const std::uint8_t>(data, size));
    } catch (const EInvalidGraphic&) {
        return 0;  // refused with a clear error: the expected outcome for most inputs
    }
    // A directory entry stores each side in one byte, 0 meaning 256.
    if (measured.Width < 1 || measured.Width > 256 || measured.Height < 1 ||
        measured.Height > 256) {
        std::fprintf(stderr, "icon measured %d x %d\n", measured.Width, measured.Height);
        std::abort();
    }
    return 0;
}
