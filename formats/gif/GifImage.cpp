/*
 * Answers what a decoded image's flags, tables and extensions mean together, above all which entry
 * is transparent: the graphic control gives the index and the table in use bounds it.
 */
#include "formats/gif/GifImage.h"

#include <algorithm>

namespace gif {

bool IsInterlaced(const Image& image) {
    return (image.ImageFlags & kInterlacedFlag) != 0;
}

const std::vector<Colour>& ColourTable(const Image& image) {
    return image.LocalTable.empty() ? image.GlobalTable : image.LocalTable;
}

std::optional<GraphicControl> ControlOf(const Image& image) {
    const auto last = std::find_if(image.Before.rbegin(), image.Before.rend(),
                                   [](const Extension& e) { return e.Label == kControlLabel; });
    // When the last control block does not have the expected layout, the answer is none; earlier
    // ones are not tried.
    return last == image.Before.rend() ? std::nullopt : ControlFields(*last);
}

std::optional<std::uint8_t> TransparentIndex(const Image& image) {
    const std::optional<GraphicControl> control = ControlOf(image);
    // Index 200 with a table of 16 entries gives none.
    if (!control || !control->HasTransparency() ||
        control->TransparentIndex >= ColourTable(image).size()) {
        return std::nullopt;
    }
    return control->TransparentIndex;
}

}  // namespace gif
