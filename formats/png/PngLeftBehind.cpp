#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>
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

// Chunks a decoded picture carries as read although the image models them too: the exchange form
// takes their meaning (transparency, colour, size) from the fields, and the text is named from
// its own field.
constexpr std::string_view kModelled[] = {"tRNS", "gAMA", "cHRM", "sRGB", "iCCP",
                                          "pHYs", "tEXt", "zTXt", "iTXt"};

struct OwnChunks {
    std::vector<std::string> Names;  // each kind once
    std::size_t Count = 0;
};

// The chunks that stay PNG's own, each kind named once, text first, then the carried chunks in
// their order.
OwnChunks OwnChunksOf(const png::Image& image) {
    OwnChunks own;
    const auto add = [&own](std::string name) {
        ++own.Count;
        if (std::find(own.Names.begin(), own.Names.end(), name) == own.Names.end()) {
            own.Names.push_back(std::move(name));
        }
    };
    for (const png::Text& text : image.Texts) {
        add(std::string(KindName(text.Kind)));
    }
    for (const png::CarriedChunk& chunk : image.Carried) {
        if (chunk.Bytes.size() < 8) {
            continue;
        }
        std::string type(chunk.Bytes.begin() + 4, chunk.Bytes.begin() + 8);
        if (std::find(std::begin(kModelled), std::end(kModelled), type) == std::end(kModelled)) {
            add(std::move(type));
        }
    }
    return own;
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
    if (const OwnChunks own = OwnChunksOf(image); !own.Names.empty()) {
        const bool several = own.Count > 1;
        out.LeftBehind.push_back(
            {"the PNG's " + Listed(own.Names) + (several ? " chunks" : " chunk"), several, ""});
    }
    if (image.Physical && image.Physical->Unit != 1) {
        out.LeftBehind.push_back({"the PNG's pixel aspect ratio of " +
                                      std::to_string(image.Physical->X) + ":" +
                                      std::to_string(image.Physical->Y) + " (pHYs without a unit)",
                                  false, ""});
    }
}

}  // namespace formats::png_entry
