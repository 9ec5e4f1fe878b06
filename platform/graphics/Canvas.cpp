/*
 * Reads and writes single pixels by translating between stored values and colours through the
 * owning bitmap's state. The state is looked up on each call, so the canvas keeps working after
 * another image is loaded.
 */
#include "platform/graphics/BitmapState.h"
#include "support/Prefetch.h"

TCanvas::TCanvas(TBitmap& owner) : owner_(owner) {}

namespace {

bool Inside(const bmp::Image& image, std::int32_t x, std::int32_t y) {
    // The casts let one comparison per axis catch negatives too: -1 becomes 4294967295, which is
    // beyond any width or height.
    return static_cast<std::uint32_t>(x) < static_cast<std::uint32_t>(image.Width) &&
           static_cast<std::uint32_t>(y) < static_cast<std::uint32_t>(image.Height);
}

}  // namespace

TColor TCanvas::GetPixel(std::int32_t x, std::int32_t y) const {
    const TBitmap::State& state = *owner_.state_;
    if (!Inside(state.image, x, y)) {
        return NoPixelColour;
    }
    return state.colours.ColourOf(state.image.At(x, y));
}

void TCanvas::PrefetchPixel(std::int32_t x, std::int32_t y) const {
    const TBitmap::State& state = *owner_.state_;
    if (!Inside(state.image, x, y)) {
        return;
    }
    FetchForWriting(&state.image.Values[static_cast<std::size_t>(y) *
                                            static_cast<std::size_t>(state.image.Width) +
                                        static_cast<std::size_t>(x)]);
    // Calling an empty std::function throws, so an unset hook is skipped.
    if (OnPixelToBeWritten) {
        OnPixelToBeWritten(x, y);
    }
}

void TCanvas::SetPixel(std::int32_t x, std::int32_t y, TColor colour) {
    TBitmap::State& state = *owner_.state_;
    if (!Inside(state.image, x, y)) {
        return;
    }
    std::uint32_t& value = state.image.At(x, y);
    value = state.colours.ValueFor(colour, value);
    if (OnPixelWritten) {
        // Reports the colour read back from the stored value, which can differ from the one asked
        // for.
        OnPixelWritten(x, y, state.colours.ColourOf(value));
    }
}
