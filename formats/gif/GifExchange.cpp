/*
 * Turns a decoded GIF image into the palette form that the formats exchange, and such a palette
 * picture back into a GIF image. Out of a GIF, the shape, colour table, clear entry and ICC
 * profile are copied, LeaveBehind adds what has no place, and the pixels are moved over. Into a
 * GIF, WhyNotHeld first judges the shape; then the clear entry helps settle the table's length,
 * and the extensions added settle the version. Both ways consume the picture they are given.
 */
#include <algorithm>
#include <string>
#include <utility>

#include "formats/gif/GifFormatParts.h"
#include "support/Exceptions.h"

namespace formats::gif_entry {
namespace {

constexpr std::size_t kMostColours = 256;
// 8 bits a primary: the palette's colours are stored with as many.
constexpr std::uint8_t kColourResolution8 = 0x70;
constexpr std::uint8_t kTransparencyFlag = 0x01;

// The least depth the exchange form has (1, 2, 4 or 8 bits) that names every entry of a table.
int DepthFor(std::size_t entries) {
    // With 4 entries the loop skips depth 1, which names 2, and returns 2; 16 entries give 4, and
    // 17 or more fall through to 8.
    for (int depth : {1, 2, 4}) {
        if (entries <= (std::size_t{1} << depth)) {
            return depth;
        }
    }
    return 8;
}

std::string PixelsOf(const PixelShape& shape) {
    const std::string wide = shape.BitDepth > 8 ? "16-bit " : "";
    switch (shape.Layout) {
        case SampleLayout::GrayAlpha:
            return wide + "gray levels with alpha";
        case SampleLayout::Rgb:
            return wide + "RGB colours";
        case SampleLayout::Rgba:
            return wide + "RGB colours with alpha";
        case SampleLayout::Gray:
        case SampleLayout::Palette:
            break;
    }
    // WhyNotHeld answers grays of up to 8 bits before it calls this, so a gray picture gets here
    // with more and reads as 16-bit gray levels.
    return wide + "gray levels";
}

// The one entry the exchange form's palette alphas mark clear, when they mark one.
std::optional<std::size_t> ClearEntry(const ExchangePicture& picture) {
    if (!picture.Transparent) {
        return std::nullopt;
    }
    const auto& alphas = picture.Transparent->PaletteAlpha;
    // Alphas of 255, 255, 0 give entry 2. Partly transparent entries do not count here:
    // FromExchange has refused a shape marked Varied by the time it asks.
    const auto clear = std::find(alphas.begin(), alphas.end(), std::uint8_t{0});
    if (clear == alphas.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(clear - alphas.begin());
}

// The palette padded with black to the power of two a GIF table holds, long enough for every
// index the pixels name and the transparent entry.
std::vector<gif::Colour> TableOf(const ExchangePicture& picture, std::optional<std::size_t> clear) {
    std::size_t needed = std::max<std::size_t>(picture.Palette.size(), 2);
    if (!picture.Samples.empty()) {
        // A highest index of 255 asks for 256 entries. The test for samples is needed because
        // max_element of an empty range gives its end, which must not be read.
        needed = std::max<std::size_t>(
            needed, *std::max_element(picture.Samples.begin(), picture.Samples.end()) + 1u);
    }
    if (clear) {
        needed = std::max(needed, *clear + 1);
    }
    std::size_t entries = 2;
    // A palette of 5 colours, a highest index of 9 and clear entry 17 need 18 entries, so the
    // table doubles from 2 up to 32. It is never shorter than the palette, which the copy below
    // relies on.
    while (entries < needed) {
        entries *= 2;
    }
    std::vector<gif::Colour> table(entries);
    std::transform(picture.Palette.begin(), picture.Palette.end(), table.begin(),
                   [](const RgbColour& c) {
                       return gif::Colour{c.Red, c.Green, c.Blue};
                   });
    return table;
}

}  // namespace

PixelShape ShapeOf(const gif::Image& image) {
    // The depth follows the table's length, not the indices in use: a table of 256 entries has
    // depth 8 even when the pixels name two of them.
    PixelShape shape{SampleLayout::Palette, DepthFor(gif::ColourTable(image).size())};
    if (gif::TransparentIndex(image)) {
        shape.Alphas = PaletteAlpha::OneClear;
        shape.TransparentWithoutAlpha = true;
    }
    return shape;
}

std::string WhyNotHeld(const PixelShape& shape) {
    // Tested first to give small grays a reason of their own; the next test would catch them too,
    // with a less fitting one.
    if (shape.Layout == SampleLayout::Gray && shape.BitDepth <= 8) {
        return "a GIF file holds palette pictures only, and a palette of this picture's grays "
               "would not come back as a gray picture";
    }
    if (shape.Layout != SampleLayout::Palette || shape.BitDepth > 8) {
        return "a GIF file holds palette pictures of up to 256 colours only, and this picture's "
               "pixels are " +
               PixelsOf(shape);
    }
    if (shape.Alphas == PaletteAlpha::Varied) {
        return "a GIF file marks one palette entry fully transparent at most, and this picture's "
               "palette has partly transparent entries or several transparent ones";
    }
    // FromExchange takes the empty text as leave to go on.
    return "";
}

ExchangePicture ToExchange(gif::Image image) {
    ExchangePicture out;
    out.Width = image.Width;
    out.Height = image.Height;
    out.Shape = ShapeOf(image);
    for (const gif::Colour& colour : gif::ColourTable(image)) {
        out.Palette.push_back({colour.Red, colour.Green, colour.Blue});
    }
    if (const std::optional<std::uint8_t> clear = gif::TransparentIndex(image)) {
        Transparency transparency;
        // Entry 3 marked clear gives alphas 255, 255, 255, 0: the list ends at the clear entry,
        // and ClearEntry finds the same index on the way back.
        transparency.PaletteAlpha.assign(std::size_t{*clear} + 1, 255);
        transparency.PaletteAlpha.back() = 0;
        out.Transparent = std::move(transparency);
    }
    // The blocks before the picture are searched first, and a profile found there keeps one after
    // the picture from replacing it.
    for (const auto* extensions : {&image.Before, &image.After}) {
        const auto profile =
            std::find_if(extensions->begin(), extensions->end(), gif::CarriesIccProfile);
        if (profile != extensions->end() && out.Colour.IccProfile.empty()) {
            out.Colour.IccProfile = gif::IccProfileOf(*profile);
        }
    }
    LeaveBehind(image, out);
    out.Samples = std::move(image.Pixels);
    return out;
}

gif::Image FromExchange(ExchangePicture picture) {
    if (const std::string why = WhyNotHeld(picture.Shape); !why.empty()) {
        throw EInvalidGraphic("Cannot write the picture as GIF: " + why + ".");
    }
    // Checked ahead of TableOf, which would double on to 512 entries for 257 colours.
    if (picture.Palette.size() > kMostColours) {
        throw EInvalidGraphic(
            "Cannot write the picture as GIF: a GIF colour table holds 256 "
            "colours at most, and this palette has " +
            std::to_string(picture.Palette.size()) + ".");
    }
    gif::Image out;
    out.Signature = gif::Version::Gif87a;
    out.ScreenWidth = out.Width = picture.Width;
    out.ScreenHeight = out.Height = picture.Height;
    out.ScreenFlags = kColourResolution8;
    // Found before the table is built, since the table must reach this entry:
    // gif::TransparentIndex takes an index past the table's end for none.
    const std::optional<std::size_t> clear = ClearEntry(picture);
    out.GlobalTable = TableOf(picture, clear);
    if (!picture.Colour.IccProfile.empty()) {
        out.Before.push_back(gif::IccProfileExtension(picture.Colour.IccProfile));
    }
    if (clear) {
        // Only the transparency bit is set and the delay is 0, so the disposal method reads as 0
        // too.
        out.Before.push_back(
            gif::ControlExtension({kTransparencyFlag, 0, static_cast<std::uint8_t>(*clear)}));
    }
    if (!out.Before.empty()) {
        out.Signature = gif::Version::Gif89a;  // GIF87a has no extensions
    }
    out.Pixels = std::move(picture.Samples);
    return out;
}

}  // namespace formats::gif_entry
