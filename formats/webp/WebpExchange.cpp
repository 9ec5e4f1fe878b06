/*
 * Turns a decoded WebP image into the exchange form and back, and words what is refused or lost on
 * the way. ToExchange moves the profile and samples across and notes the chunks that stay behind.
 * FromExchange first asks WhyNotHeld and checks the sides, then moves the samples over, widening
 * colour-keyed RGB to RGBA. LeftOutOf reads the picture without changing it, so it has to be asked
 * before that picture is moved into FromExchange.
 */
#include <cstddef>
#include <cstdio>
#include <string>
#include <utility>

#include "formats/webp/WebpFormatParts.h"
#include "support/Exceptions.h"

namespace formats::webp_entry {
namespace {

constexpr const char* kHolds = "a WebP file holds only 8-bit RGB or RGBA samples";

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

// The chunks no other format gets: the metadata, and those the picture does not keep at all.
void LeaveBehind(const webp::Image& image, ExchangePicture& out) {
    std::vector<std::string> names;
    if (!image.Exif.empty()) {
        names.emplace_back("EXIF");
    }
    if (!image.Xmp.empty()) {
        names.emplace_back("XMP");
    }
    for (const std::string& tag : image.Dropped) {
        // Chunk names are padded with spaces, so "AB  " is shown as "AB". back() needs a name of
        // at least one character.
        names.push_back(tag.back() == ' ' ? tag.substr(0, tag.find(' ')) : tag);
    }
    if (!names.empty()) {
        const bool several = names.size() > 1;
        out.LeftBehind.push_back(
            {"the WebP's " + Listed(names) + (several ? " chunks" : " chunk"), several, ""});
    }
}

// The alpha a colour key means: transparent where a pixel has the key's colour.
std::vector<std::uint8_t> KeyedToRgba(const std::vector<std::uint8_t>& rgb,
                                      const Transparency& key) {
    std::vector<std::uint8_t> rgba;
    rgba.reserve(rgb.size() / 3 * 4);
    // Testing at + 2 keeps all three reads inside the buffer: an empty picture gives no pixels,
    // and one or two stray bytes at the end are ignored.
    for (std::size_t at = 0; at + 2 < rgb.size(); at += 3) {
        const bool hidden =
            rgb[at] == key.Red && rgb[at + 1] == key.Green && rgb[at + 2] == key.Blue;
        rgba.insert(rgba.end(), {rgb[at], rgb[at + 1], rgb[at + 2]});
        // A hidden pixel keeps its red, green and blue; the key shows in the alpha alone.
        rgba.push_back(hidden ? 0 : 255);
    }
    return rgba;
}

std::string Number(double value) {
    char text[32];
    // Six significant digits at most: 1 / 2.2 becomes "0.454545" and 2.2 stays "2.2". Even a value
    // with a sign and exponent fits the 32 bytes.
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

}  // namespace

PixelShape ShapeOf(const webp::Image& image) {
    return {image.HasAlpha ? SampleLayout::Rgba : SampleLayout::Rgb, 8};
}

// An empty answer means the shape can be held. The layout is judged before the depth, so 16-bit
// gray is refused for being gray, while 16-bit RGB leaves the switch and is refused for its bits.
std::string WhyNotHeld(const PixelShape& shape) {
    switch (shape.Layout) {
        case SampleLayout::Gray:
        case SampleLayout::GrayAlpha:
            return std::string("it is gray, and ") + kHolds + ": it would come back in colour";
        case SampleLayout::Palette:
            return std::string("its colours are a palette's, and ") + kHolds +
                   ": it would come back without its palette";
        case SampleLayout::Rgb:
        case SampleLayout::Rgba:
            break;
    }
    if (shape.BitDepth != 8) {
        return "its samples have " + std::to_string(shape.BitDepth) + " bits, and " + kHolds;
    }
    return "";
}

ExchangePicture ToExchange(webp::Image image) {
    ExchangePicture out;
    out.Width = image.Width;
    out.Height = image.Height;
    out.Shape = ShapeOf(image);
    LeaveBehind(image, out);
    out.Colour.IccProfile = std::move(image.IccProfile);
    out.Samples = std::move(image.Pixels);
    return out;
}

webp::Image FromExchange(ExchangePicture picture) {
    if (const std::string why = WhyNotHeld(picture.Shape); !why.empty()) {
        throw EInvalidGraphic("Cannot write the picture as WebP: " + why + ".");
    }
    // Either side alone can refuse the picture: 16383 passes, 16384 does not.
    if (picture.Width > webp::kMostSideWritten || picture.Height > webp::kMostSideWritten) {
        throw EInvalidGraphic(
            "Cannot write the picture as WebP: it is " + std::to_string(picture.Width) + " x " +
            std::to_string(picture.Height) + " pixels, and a WebP file holds at most " +
            std::to_string(webp::kMostSideWritten) + " pixels a side.");
    }
    webp::Image out;
    out.Width = picture.Width;
    out.Height = picture.Height;
    out.IccProfile = std::move(picture.Colour.IccProfile);
    // A key counts for RGB alone; samples that are RGBA already keep their own alpha. This test
    // also guards the dereference of Transparent below.
    const bool keyed = picture.Shape.Layout == SampleLayout::Rgb && picture.Transparent;
    // Must agree with the samples: keyed pixels leave KeyedToRgba with four bytes, just like RGBA
    // ones.
    out.HasAlpha = keyed || picture.Shape.Layout == SampleLayout::Rgba;
    out.Pixels =
        keyed ? KeyedToRgba(picture.Samples, *picture.Transparent) : std::move(picture.Samples);
    return out;
}

std::vector<std::string> LeftOutOf(const ExchangePicture& picture, std::string_view from) {
    const std::string source = "the " + std::string(from) + "'s ";
    const ColourDescription& colour = picture.Colour;
    std::vector<std::string> losses;
    if (const auto& size = picture.Resolution) {
        losses.push_back(source + "resolution (" + std::to_string(size->X) + " x " +
                         std::to_string(size->Y) + " pixels per metre): WebP has no place for it");
    }
    const bool profiled = !colour.IccProfile.empty();
    if (colour.Srgb) {
        losses.push_back(
            source + "sRGB colour space: WebP holds " +
            (profiled ? "one colour space, and keeps the ICC profile" : "an ICC profile only"));
    }
    // Gamma and chromaticities are reported when they are the picture's sole colour description.
    // Beside a profile or an sRGB mark they are passed over, so a picture with a profile and a
    // gamma lists no colour loss.
    if (profiled || colour.Srgb) {
        return losses;
    }
    if (colour.Gamma) {
        losses.push_back(source + "gamma of " + Number(*colour.Gamma) +
                         ": WebP holds an ICC profile only");
    }
    if (colour.Chromaticities) {
        losses.push_back(source + "chromaticities: WebP holds an ICC profile only");
    }
    return losses;
}

}  // namespace formats::webp_entry
