#include <algorithm>
#include <string>
#include <vector>

#include "formats/png/PngFormatParts.h"

namespace formats::png_entry {
namespace {

std::string_view KindName(png::TextKind kind) {
    switch (kind) {
        case png::TextKind::Plain:
            return "tEXt";
        case png::TextKind::Compressed:
            return "zTXt";
        case png::TextKind::International:
            return "iTXt";
    }
    return "tEXt";
}

// The kinds of chunk that stay PNG's own, each named once, text first, then the carried chunks in
// their order.
std::vector<std::string> OwnChunkNames(const png::Image& image) {
    std::vector<std::string> names;
    const auto add = [&names](std::string name) {
        if (std::find(names.begin(), names.end(), name) == names.end()) {
            names.push_back(std::move(name));
        }
    };
    for (const png::Text& text : image.Texts) {
        add(std::string(KindName(text.Kind)));
    }
    for (const png::CarriedChunk& chunk : image.Carried) {
        if (chunk.Bytes.size() >= 8) {
            add(std::string(chunk.Bytes.begin() + 4, chunk.Bytes.begin() + 8));
        }
    }
    return names;
}

// "A", "A and B", "A, B and C".
std::string Listed(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) {
            text += i + 1 == names.size() ? " and " : ", ";
        }
        text += names[i];
    }
    return text;
}

}  // namespace

void LeaveBehind(const png::Image& image, ExchangePicture& out) {
    if (const std::vector<std::string> names = OwnChunkNames(image); !names.empty()) {
        const bool several = names.size() > 1 || image.Texts.size() + image.Carried.size() > 1;
        out.LeftBehind.push_back(
            {"the PNG's " + Listed(names) + (several ? " chunks" : " chunk"), several, ""});
    }
    if (image.Physical && image.Physical->Unit != 1) {
        out.LeftBehind.push_back({"the PNG's pixel aspect ratio of " +
                                      std::to_string(image.Physical->X) + ":" +
                                      std::to_string(image.Physical->Y) + " (pHYs without a unit)",
                                  false, ""});
    }
}

}  // namespace formats::png_entry
