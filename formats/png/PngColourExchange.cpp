/*
 * Translates colour descriptions between PNG's whole numbers and the exchange form's
 * floating-point ones, and names what PNG cannot take. Writing puts a profile first, then sRGB,
 * and otherwise keeps gamma and chromaticities alone. LeftOutOf repeats those choices with the
 * same conversion helpers, so that what it reports matches what ColourFromExchange drops; a change
 * to one needs the same change in the other.
 */
#include <cmath>
#include <cstdio>
#include <string>

#include "formats/png/PngFormatParts.h"

namespace formats::png_entry {
namespace {

constexpr double kUnit = 100000;  // gAMA and cHRM hold their numbers in units of 1 / 100000
// The largest number a PNG chunk holds in four bytes.
constexpr double kLargest = 2147483647;

// What libpng's png_set_sRGB_gAMA_and_cHRM writes beside an sRGB chunk, for readers that do not
// know sRGB.
constexpr std::uint32_t kSrgbGamma = 45455;
// Pairs of x and y for white, red, green and blue: 31270 and 32900 are a white point of 0.3127,
// 0.3290.
constexpr png::Chromaticities kSrgbChromaticities{31270, 32900, 64000, 33000,
                                                  30000, 60000, 15000, 6000};

Chromaticity FromUnits(std::uint32_t x, std::uint32_t y) {
    return {x / kUnit, y / kUnit};
}

std::optional<std::uint32_t> ToUnits(double value) {
    // Rounded, not cut, since a product such as 0.45455 * 100000 may fall just under 45455.
    const double units = std::round(value * kUnit);
    // Written as a negated test so that NaN, which fails every comparison, is refused along with
    // negative and too large values.
    if (!(units >= 0 && units <= kLargest)) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(units);
}

std::optional<std::uint32_t> GammaUnits(double gamma) {
    const std::optional<std::uint32_t> units = ToUnits(gamma);
    // A tiny gamma can round to nothing: 0.000004 gives 0.4 units, so 0, and counts as not
    // writable.
    if (!units || *units == 0) {
        return std::nullopt;
    }
    return units;
}

std::optional<png::Chromaticities> ChromaticityUnits(const Primaries& primaries) {
    const auto wx = ToUnits(primaries.White.X), wy = ToUnits(primaries.White.Y),
               rx = ToUnits(primaries.Red.X), ry = ToUnits(primaries.Red.Y),
               gx = ToUnits(primaries.Green.X), gy = ToUnits(primaries.Green.Y),
               bx = ToUnits(primaries.Blue.X), by = ToUnits(primaries.Blue.Y);
    // All eight or none: one coordinate out of range drops the whole set, since a cHRM chunk has
    // no way to omit a part.
    if (!wx || !wy || !rx || !ry || !gx || !gy || !bx || !by) {
        return std::nullopt;
    }
    return png::Chromaticities{*wx, *wy, *rx, *ry, *gx, *gy, *bx, *by};
}

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

}  // namespace

void ColourToExchange(const png::Image& image, ExchangePicture& out) {
    ColourDescription& colour = out.Colour;
    if (image.Icc) {
        colour.IccProfile = image.Icc->Profile;
    }
    if (image.SrgbIntent) {
        colour.Srgb = true;
        // The format defines intents 0 to 3; a higher byte would be no valid enumerator, so it is
        // read as perceptual.
        colour.Intent = *image.SrgbIntent <= 3 ? static_cast<RenderingIntent>(*image.SrgbIntent)
                                               : RenderingIntent::Perceptual;
    }
    // A gamma of 0 is treated as absent; 45455 becomes 0.45455.
    if (image.Gamma && *image.Gamma != 0) {
        colour.Gamma = *image.Gamma / kUnit;
    }
    if (const auto& c = image.Chroma) {
        colour.Chromaticities =
            Primaries{FromUnits(c->WhiteX, c->WhiteY), FromUnits(c->RedX, c->RedY),
                      FromUnits(c->GreenX, c->GreenY), FromUnits(c->BlueX, c->BlueY)};
    }
}

void ColourFromExchange(const ColourDescription& colour, png::Image& out) {
    // A profile and an sRGB chunk should not stand in one file, so the profile wins. Gamma and
    // chromaticities are still written beside it.
    if (!colour.IccProfile.empty()) {
        out.Icc = png::IccProfile{"ICC profile", colour.IccProfile};
    } else if (colour.Srgb) {
        out.SrgbIntent =
            static_cast<std::uint8_t>(colour.Intent.value_or(RenderingIntent::Perceptual));
        out.Gamma = kSrgbGamma;
        out.Chroma = kSrgbChromaticities;
        // Returning here keeps the source's own gamma and chromaticities from replacing the
        // standard sRGB values just set.
        return;
    }
    if (colour.Gamma) {
        // A gamma out of range yields an empty optional, so no chunk is written and LeftOutOf
        // reports it.
        out.Gamma = GammaUnits(*colour.Gamma);
    }
    if (colour.Chromaticities) {
        out.Chroma = ChromaticityUnits(*colour.Chromaticities);
    }
}

std::vector<std::string> LeftOutOf(const ExchangePicture& picture, std::string_view from) {
    const std::string source = "the " + std::string(from) + "'s ";
    const ColourDescription& colour = picture.Colour;
    std::vector<std::string> losses;
    const bool srgbWritten = colour.Srgb && colour.IccProfile.empty();
    // An intent is lost whenever no sRGB chunk is written, for instance beside a profile.
    // Perceptual is not reported, being the value assumed when none is given.
    if (colour.Intent && *colour.Intent != RenderingIntent::Perceptual && !srgbWritten) {
        losses.push_back(source + "rendering intent (" + std::string(IntentName(*colour.Intent)) +
                         "): PNG holds one only in its sRGB chunk");
    }
    // With sRGB written, gamma and chromaticities take its standard values, so the source's are
    // not listed as losses.
    if (srgbWritten) {
        return losses;
    }
    if (colour.Gamma && !GammaUnits(*colour.Gamma)) {
        losses.push_back(source + "gamma of " + Number(*colour.Gamma) +
                         ": PNG holds gammas above 0 up to 21474.8");
    }
    if (colour.Chromaticities && !ChromaticityUnits(*colour.Chromaticities)) {
        losses.push_back(source + "chromaticities: PNG holds none below 0 or above 21474.8");
    }
    return losses;
}

}  // namespace formats::png_entry
