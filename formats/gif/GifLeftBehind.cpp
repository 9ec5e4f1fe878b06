/*
 * Puts into words what a picture loses on its way out of a GIF or into one. On the way out,
 * LeaveBehind goes through the image's extensions, the graphic control's fields, the aspect ratio
 * and the screen, and appends an entry to the exchange picture for each group that has something
 * to report. On the way in, LeftOutOf looks at the resolution and the colour description and
 * returns a sentence for each loss. Neither reads the pixels.
 */
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "formats/gif/GifFormatParts.h"

namespace formats::gif_entry {
namespace {

// "A", "A and B", "A, B and C".
std::string Listed(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) {
            // Three names get a comma before the second and "and" before the third; two names get
            // "and" alone.
            text += i + 1 == names.size() ? " and " : ", ";
        }
        text += names[i];
    }
    return text;
}

// An application extension is known by the identifier and code it starts with: "NETSCAPE2.0".
std::string ApplicationName(const gif::Extension& extension) {
    const auto data = gif::DataOf(extension);
    // The name becomes part of a sentence, so the first sub-block is used only when it is
    // printable ASCII throughout, from space to tilde. The test for no data also covers sub-blocks
    // whose lengths do not add up, for which DataOf returns nothing.
    if (data.empty() || !std::all_of(data[0].begin(), data[0].end(),
                                     [](std::uint8_t c) { return c >= 0x20 && c < 0x7F; })) {
        return "application extension";
    }
    return std::string(data[0].begin(), data[0].end()) + " application extension";
}

std::string NameOf(const gif::Extension& extension) {
    switch (extension.Label) {
        case gif::kCommentLabel:
            return "comment";
        case gif::kPlainTextLabel:
            return "plain text extension";
        case gif::kControlLabel:
            return "graphic control extension";
        case gif::kApplicationLabel:
            return ApplicationName(extension);
        default:
            break;
    }
    char name[32];
    std::snprintf(name, sizeof name, "extension 0x%02X", extension.Label);
    return name;
}

// Two comments and one plain text extension give two names and a count of 3.
struct OwnBlocks {
    std::vector<std::string> Names;  // each kind once
    std::size_t Count = 0;
};

// The extensions that stay the GIF's own: all but the picture's graphic control, whose
// transparency the exchange form takes (its other fields are told apart), and the profile the
// exchange form takes.
OwnBlocks OwnBlocksOf(const gif::Image& image) {
    const gif::Extension* control = nullptr;
    for (const gif::Extension& extension : image.Before) {
        if (extension.Label == gif::kControlLabel) {
            // There is no break: a later control block replaces an earlier one, so the loop ends
            // with the one gif::ControlOf picks. Earlier ones are named among the blocks left
            // behind.
            control = &extension;
        }
    }
    const gif::Extension* profile = nullptr;
    OwnBlocks own;
    for (const auto* extensions : {&image.Before, &image.After}) {
        for (const gif::Extension& extension : *extensions) {
            // Compared by address, not by content, so another control block with equal bytes is
            // still counted. This needs both loops to go over the image's own blocks by reference,
            // not over copies.
            if (&extension == control) {
                continue;
            }
            // Only the first profile block is passed over, in the order ToExchange searches; a
            // second one is named and counted like other application extensions.
            if (profile == nullptr && gif::CarriesIccProfile(extension)) {
                profile = &extension;
                continue;
            }
            ++own.Count;
            std::string name = NameOf(extension);
            // The list keeps the order in which the kinds first appear in the file.
            if (std::find(own.Names.begin(), own.Names.end(), name) == own.Names.end()) {
                own.Names.push_back(std::move(name));
            }
        }
    }
    return own;
}

// The graphic control's fields besides the transparent entry, where they say anything.
std::vector<std::string> ControlFieldsOf(const gif::Image& image) {
    const std::optional<gif::GraphicControl> control = gif::ControlOf(image);
    std::vector<std::string> fields;
    if (!control) {
        return fields;
    }
    if (control->Delay != 0) {
        char delay[48];
        // A delay of 5 gives 0.05 seconds, and the largest, 65535, gives 655.35, which the buffer
        // has room for.
        std::snprintf(delay, sizeof delay, "delay of %.2f seconds", control->Delay / 100.0);
        fields.emplace_back(delay);
    }
    // Zero is passed over here as for the delay, so a control block that only marks transparency,
    // such as FromExchange writes, yields no fields.
    if (control->Disposal() != 0) {
        fields.push_back("disposal method " + std::to_string(control->Disposal()));
    }
    if (control->WaitsForInput()) {
        fields.emplace_back("wait for user input");
    }
    return fields;
}

bool FillsItsScreen(const gif::Image& image) {
    return image.Left == 0 && image.Top == 0 && image.Width == image.ScreenWidth &&
           image.Height == image.ScreenHeight;
}

}  // namespace

void LeaveBehind(const gif::Image& image, ExchangePicture& out) {
    if (const OwnBlocks own = OwnBlocksOf(image); !own.Names.empty()) {
        out.LeftBehind.push_back({"the GIF's " + Listed(own.Names), own.Count > 1, ""});
    }
    if (const auto fields = ControlFieldsOf(image); !fields.empty()) {
        out.LeftBehind.push_back({"the GIF's " + Listed(fields) + " (graphic control extension)",
                                  fields.size() > 1, ""});
    }
    // A byte of 49 gives 64:64, which is square pixels; 0 states no ratio, so nothing is reported.
    if (image.AspectByte != 0) {
        out.LeftBehind.push_back(
            {"the GIF's pixel aspect ratio of " + std::to_string(image.AspectByte + 15) + ":64",
             false, ""});
    }
    if (!FillsItsScreen(image)) {
        out.LeftBehind.push_back(
            {"the GIF's logical screen of " + std::to_string(image.ScreenWidth) + " x " +
                 std::to_string(image.ScreenHeight) + " pixels and the picture's place on it at (" +
                 std::to_string(image.Left) + ", " + std::to_string(image.Top) + ")",
             true, ""});
    }
}

std::vector<std::string> LeftOutOf(const ExchangePicture& picture, std::string_view from) {
    const std::string source = "the " + std::string(from) + "'s ";
    std::vector<std::string> losses;
    // Reported ahead of the profile test, which returns early: a picture with an ICC profile can
    // still lose its resolution.
    if (const auto& resolution = picture.Resolution) {
        losses.push_back(source + "resolution of " + std::to_string(resolution->X) + " x " +
                         std::to_string(resolution->Y) +
                         " pixels per metre: GIF has no place for it");
    }
    const ColourDescription& colour = picture.Colour;
    if (!colour.IccProfile.empty()) {
        return losses;  // the most exact description, which GIF holds
    }
    const std::string onlyProfile = ": GIF describes colours by an ICC profile only";
    // At most one colour loss is reported. An sRGB mark hides a gamma and chromaticities that come
    // with it, and the pair is tested before either alone, or only the gamma would be named.
    if (colour.Srgb) {
        losses.push_back(source + "sRGB colour space" + onlyProfile);
    } else if (colour.Gamma && colour.Chromaticities) {
        losses.push_back(source + "gamma and chromaticities" + onlyProfile);
    } else if (colour.Gamma) {
        losses.push_back(source + "gamma" + onlyProfile);
    } else if (colour.Chromaticities) {
        losses.push_back(source + "chromaticities" + onlyProfile);
    }
    return losses;
}

}  // namespace formats::gif_entry
