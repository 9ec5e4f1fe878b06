/*
 * Converts between tif::Image and the exchange form. ToExchange describes the image's shape,
 * palette, density and colour and then moves its pixels out; TakeSamples puts new samples into an
 * image that keeps its tags; FromExchange refuses the shapes WhyNotHeld objects to and builds a
 * new image from the rest. TurnGrayRound is its own inverse, so the same function serves
 * min-is-white gray in both directions.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "formats/tiff/TiffEntry.h"
#include "support/Exceptions.h"

namespace formats::tiff_entry {
namespace {

bool IsGray(tif::Photometric colour) {
    return colour == tif::Photometric::MinIsBlack || colour == tif::Photometric::MinIsWhite;
}

SampleLayout LayoutOf(const tif::Image& image) {
    const bool alpha = image.Extra != tif::Alpha::None;
    // Asked before alpha counts: a palette picture is Palette whatever Extra says.
    if (image.Colour == tif::Photometric::Palette) {
        return SampleLayout::Palette;
    }
    if (IsGray(image.Colour)) {
        return alpha ? SampleLayout::GrayAlpha : SampleLayout::Gray;
    }
    return alpha ? SampleLayout::Rgba : SampleLayout::Rgb;
}

// The codec takes only colour maps whose channels are all v * 257, or all v * 256.
std::vector<RgbColour> PaletteOf(const std::vector<tif::ColourMapEntry>& map) {
    // Decided once for the whole map. White stored as 65535 is 255 * 257 and gives 255; stored as
    // 65280 it is no multiple of 257 and gives 65280 >> 8 = 255. Only 0 fits both forms, and it
    // gives 0 either way.
    const bool by257 = std::all_of(map.begin(), map.end(), [](const tif::ColourMapEntry& entry) {
        return entry.Red % 257 == 0 && entry.Green % 257 == 0 && entry.Blue % 257 == 0;
    });
    const auto eight = [by257](std::uint16_t channel) {
        return static_cast<std::uint8_t>(by257 ? channel / 257 : channel >> 8);
    };
    std::vector<RgbColour> palette;
    for (const tif::ColourMapEntry& entry : map) {
        palette.push_back({eight(entry.Red), eight(entry.Green), eight(entry.Blue)});
    }
    return palette;
}

// Gives nothing for a density without a unit, which says no physical size, or for one that does
// not fit. 300 pixels per inch become 300 / 0.0254 = 11811.02, rounded to 11811 per metre.
std::optional<PixelsPerMetre> PerMetre(const std::optional<tif::Resolution>& density) {
    if (!density || density->Unit == tif::ResolutionUnit::None) {
        return std::nullopt;
    }
    const double metres = density->Unit == tif::ResolutionUnit::Inch ? 0.0254 : 0.01;
    const double x = std::round(density->X / metres);
    const double y = std::round(density->Y / metres);
    constexpr double kMost = 4294967295.0;
    // Written as a negation so that NaN, which fails every comparison, is turned away too. The
    // casts below need the range: converting a double that does not fit the integer is undefined.
    if (!(x >= 1 && x <= kMost && y >= 1 && y <= kMost)) {
        return std::nullopt;
    }
    return PixelsPerMetre{static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)};
}

std::optional<Primaries> PrimariesOf(const tif::Image& image) {
    // One without the other does not make a full set of primaries, so both are dropped.
    if (!image.WhitePoint || !image.PrimaryChromaticities) {
        return std::nullopt;
    }
    const auto& white = *image.WhitePoint;
    const auto& rgb = *image.PrimaryChromaticities;
    // The six values are x and y of red, then green, then blue; ColourFromExchange writes them in
    // the same order.
    return Primaries{{white[0], white[1]}, {rgb[0], rgb[1]}, {rgb[2], rgb[3]}, {rgb[4], rgb[5]}};
}

// Min-is-white gray turned round, every value to its opposite: exact at any depth.
void TurnGrayRound(const tif::Image& image, std::vector<std::uint8_t>& samples) {
    // `samples` must hold whole pixels, or the last step would run past the end; TakeSamples
    // checks that first.
    const auto pixelBytes = static_cast<std::size_t>(tif::BytesPerPixel(image));
    // A 16-bit value is turned byte by byte: 65535 - v never borrows between its bytes, so 0x1234
    // becomes 0xEDCB.
    const std::size_t grayBytes = image.BitsPerSample > 8 ? 2 : 1;
    // The highest value of one byte: 15 for 4-bit gray, where 3 becomes 12, and 255 for 8 and 16
    // bits.
    const auto white = static_cast<std::uint8_t>((1u << std::min<int>(image.BitsPerSample, 8)) - 1);
    // Steps over whole pixels and changes only the gray bytes at their start, so an alpha sample
    // behind them stays as it is.
    for (std::size_t at = 0; at < samples.size(); at += pixelBytes) {
        for (std::size_t byte = 0; byte < grayBytes; ++byte) {
            samples[at + byte] = static_cast<std::uint8_t>(white - samples[at + byte]);
        }
    }
}

// What is transparent in a picture of this layout without an alpha sample.
std::string TransparencyOf(SampleLayout layout) {
    if (layout == SampleLayout::Palette) {
        return "its palette gives colours transparency";
    }
    return layout == SampleLayout::Gray ? "one gray level is transparent"
                                        : "one colour is transparent";
}

// Gray becomes min-is-black, never min-is-white, which is why FromExchange can take the samples
// without turning them.
tif::Photometric PhotometricOf(SampleLayout layout) {
    switch (layout) {
        case SampleLayout::Gray:
        case SampleLayout::GrayAlpha:
            return tif::Photometric::MinIsBlack;
        case SampleLayout::Palette:
            return tif::Photometric::Palette;
        case SampleLayout::Rgb:
        case SampleLayout::Rgba:
            return tif::Photometric::Rgb;
    }
    // No enumerator listed above gets here; it gives the function a value on every path.
    return tif::Photometric::Rgb;
}

// The map has the full 2^bits entries that Encode insists on: ten colours at 4 bits leave the last
// six of 16 entries black, and colours beyond the map's size are dropped. Multiplying by 257 takes
// 255 to 65535, which PaletteOf brings back exactly.
std::vector<tif::ColourMapEntry> ColourMapOf(const std::vector<RgbColour>& palette, int bits) {
    std::vector<tif::ColourMapEntry> map(std::size_t{1} << bits);
    const std::size_t kept = std::min(map.size(), palette.size());
    for (std::size_t i = 0; i < kept; ++i) {
        map[i] = {static_cast<std::uint16_t>(palette[i].Red * 257),
                  static_cast<std::uint16_t>(palette[i].Green * 257),
                  static_cast<std::uint16_t>(palette[i].Blue * 257)};
    }
    return map;
}

// White point and primaries are set together or not at all, as PrimariesOf expects them; the
// doubles are narrowed to the floats the tags are kept in.
void ColourFromExchange(const ColourDescription& colour, tif::Image& out) {
    out.IccProfile = colour.IccProfile;
    if (const auto& primaries = colour.Chromaticities) {
        const auto f = [](double value) { return static_cast<float>(value); };
        out.WhitePoint = std::array<float, 2>{f(primaries->White.X), f(primaries->White.Y)};
        out.PrimaryChromaticities =
            std::array<float, 6>{f(primaries->Red.X),   f(primaries->Red.Y),  f(primaries->Green.X),
                                 f(primaries->Green.Y), f(primaries->Blue.X), f(primaries->Blue.Y)};
    }
}

}  // namespace

PixelShape ShapeOf(const tif::Image& image) {
    return {LayoutOf(image), image.BitsPerSample};
}

// An empty answer means the shape can be written. FromExchange puts the text into its own message,
// so it is a clause without a full stop.
std::string WhyNotHeld(const PixelShape& shape) {
    if (shape.BitDepth > 16) {
        return "a channel of its pixels has more than 16 bits, more than Torvelle writes in a "
               "TIFF file";
    }
    if (!shape.TransparentWithoutAlpha) {
        return "";
    }
    return TransparencyOf(shape.Layout) +
           ", and a TIFF file holds transparency only as an alpha sample";
}

ExchangePicture ToExchange(tif::Image image) {
    ExchangePicture out;
    out.Width = image.Width;
    out.Height = image.Height;
    out.Shape = ShapeOf(image);
    if (image.Colour == tif::Photometric::Palette) {
        out.Palette = PaletteOf(image.ColourMap);
    }
    out.Resolution = PerMetre(image.PixelDensity);
    out.Colour.IccProfile = image.IccProfile;
    out.Colour.Chromaticities = PrimariesOf(image);
    LeaveBehind(image, out);
    // Moved only after LeaveBehind has seen the image whole. TurnGrayRound still works afterwards,
    // as it needs only the image's colour model and depth.
    out.Samples = std::move(image.Pixels);
    if (image.Colour == tif::Photometric::MinIsWhite) {
        TurnGrayRound(image, out.Samples);
    }
    return out;
}

void TakeSamples(tif::Image& image, std::vector<std::uint8_t> samples) {
    const std::size_t entries =
        image.Colour == tif::Photometric::Palette ? image.ColourMap.size() : 0;
    // Comes before the turning, which relies on whole pixels, and before the image's own pixels
    // are replaced.
    CheckSamples(samples, image.Width, image.Height, ShapeOf(image), entries);
    if (image.Colour == tif::Photometric::MinIsWhite) {
        TurnGrayRound(image, samples);
    }
    image.Pixels = std::move(samples);
}

tif::Image FromExchange(ExchangePicture picture) {
    if (const std::string why = WhyNotHeld(picture.Shape); !why.empty()) {
        throw EInvalidGraphic("Cannot write the picture as TIFF: " + why + ".");
    }
    tif::Image out;
    out.Width = picture.Width;
    out.Height = picture.Height;
    // Fits a byte, as WhyNotHeld has already refused depths over 16.
    out.BitsPerSample = static_cast<std::uint8_t>(picture.Shape.BitDepth);
    const SampleLayout layout = picture.Shape.Layout;
    out.Colour = PhotometricOf(layout);
    const bool alpha = layout == SampleLayout::GrayAlpha || layout == SampleLayout::Rgba;
    out.Extra = alpha ? tif::Alpha::Unassociated : tif::Alpha::None;
    if (layout == SampleLayout::Palette) {
        out.ColourMap = ColourMapOf(picture.Palette, out.BitsPerSample);
    }
    out.Compression = tif::kAdobeDeflate;
    // Differences of neighbours deflate better in gray and colour; of palette indices, no better.
    const bool differenced = layout != SampleLayout::Palette && out.BitsPerSample >= 8;
    out.Predictor = differenced ? tif::kHorizontalPredictor : tif::kNoPredictor;
    if (const auto& density = picture.Resolution) {
        // 11811 per metre become 118.11 per centimetre; PerMetre's rounding takes that back to
        // 11811.
        out.PixelDensity = tif::Resolution{static_cast<float>(density->X / 100.0),
                                           static_cast<float>(density->Y / 100.0),
                                           tif::ResolutionUnit::Centimetre};
    }
    ColourFromExchange(picture.Colour, out);
    out.Pixels = std::move(picture.Samples);
    return out;
}

}  // namespace formats::tiff_entry
