/*
 * Carries a BMP's colour space into the exchange form and back. ColourToExchange goes by the type
 * in the header, fills out.Colour and lists in LeftBehind what could not be carried over.
 * ColourFromExchange can write only one kind of colour space, so it takes the ICC profile first,
 * then sRGB, then gamma and chromaticities. LeftOutOf names losses by that same order of
 * preference, so the two must be changed together.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "formats/bmp/BmpEndpoints.h"
#include "formats/bmp/BmpFormatParts.h"

namespace formats::bmp_entry {
namespace {

constexpr double kGammaOne = 65536;  // 1.0 in the 16.16 fixed point of a header's gammas

// An unknown code gives no intent, and the caller decides what that means: ColourToExchange takes
// Perceptual for sRGB and otherwise leaves the intent unset.
std::optional<RenderingIntent> IntentOf(std::uint32_t code) {
    switch (code) {
        case bmp::kIntentImages:
            return RenderingIntent::Perceptual;
        case bmp::kIntentGraphics:
            return RenderingIntent::RelativeColorimetric;
        case bmp::kIntentBusiness:
            return RenderingIntent::Saturation;
        case bmp::kIntentAbsoluteColorimetric:
            return RenderingIntent::AbsoluteColorimetric;
        default:
            return std::nullopt;  // 0, written by many programs for none
    }
}

std::uint32_t CodeOf(RenderingIntent intent) {
    switch (intent) {
        case RenderingIntent::Perceptual:
            return bmp::kIntentImages;
        case RenderingIntent::RelativeColorimetric:
            return bmp::kIntentGraphics;
        case RenderingIntent::Saturation:
            return bmp::kIntentBusiness;
        case RenderingIntent::AbsoluteColorimetric:
            return bmp::kIntentAbsoluteColorimetric;
    }
    // Reached only by a value outside the enumeration; it gets the same code as Perceptual.
    return bmp::kIntentImages;
}

// Enough digits for a gamma the user wrote: 16.16 holds 0.45 as 0.449997.
std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", value);
    return text;
}

// A linked profile's name is in the writer's code page: bytes outside printable ASCII are shown
// by their value.
std::string Printable(const std::vector<std::uint8_t>& name) {
    std::string text;
    for (std::uint8_t byte : name) {
        // Byte 0xE9 becomes the four characters \xE9, which fit the buffer of 8 with their ending
        // zero. A backslash in the name is printable and is copied as it is.
        if (byte >= 0x20 && byte < 0x7F) {
            text += static_cast<char>(byte);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            text += escaped;
        }
    }
    return text;
}

// The gamma the samples were encoded with, read as ImageMagick and GraphicsMagick read it: the
// 16.16 number is PNG's gAMA value itself (0.45455 for a display of 2.2), and three that differ
// give their mean.
void GammaToExchange(const bmp::ColourSpace& colour, ExchangePicture& out) {
    const double red = colour.GammaRed / kGammaOne, green = colour.GammaGreen / kGammaOne,
                 blue = colour.GammaBlue / kGammaOne;
    // Only three zeros together mean that no gamma was given; a single zero still counts in the
    // mean.
    if (red == 0 && green == 0 && blue == 0) {
        return;
    }
    const double mean = (red + green + blue) / 3;
    out.Colour.Gamma = mean;
    // Gammas of 0.45, 0.45 and 0.6 give a mean of 0.5 and are reported; three equal ones pass
    // without a word.
    if (red != green || green != blue) {
        out.LeftBehind.push_back({"the BMP's three gammas (red " + Number(red) + ", green " +
                                      Number(green) + ", blue " + Number(blue) + ")",
                                  true, "their mean, " + Number(mean) + ", is written instead"});
    }
}

void EndpointsToExchange(const bmp::ColourSpace& colour, ExchangePicture& out) {
    const Endpoints endpoints{colour.Red, colour.Green, colour.Blue};
    const bmp::CieXyz none;
    // Endpoints that all equal a default CieXyz count as not given, so nothing is reported. Ones
    // that are given but yield no chromaticities are reported below.
    if (endpoints.Red == none && endpoints.Green == none && endpoints.Blue == none) {
        return;
    }
    out.Colour.Chromaticities = PrimariesOf(endpoints);
    if (!out.Colour.Chromaticities) {
        out.LeftBehind.push_back({"the BMP's endpoints, which give no chromaticities", true, ""});
    }
}

std::uint32_t GammaField(double gamma) {
    // A 0.45455 becomes 29789. The floor of 1 keeps a tiny gamma from rounding to 0, which
    // GammaToExchange would take for no gamma at all.
    return static_cast<std::uint32_t>(std::max(1.0, std::round(gamma * kGammaOne)));
}

}  // namespace

void ColourToExchange(const bmp::Image& image, ExchangePicture& out) {
    if (!image.Colour) {
        return;
    }
    const bmp::ColourSpace& colour = *image.Colour;
    ColourDescription& description = out.Colour;
    switch (colour.Type) {
        case bmp::kSrgb:
        case bmp::kWindowsColourSpace:
            description.Srgb = true;
            description.Intent = IntentOf(colour.Intent).value_or(RenderingIntent::Perceptual);
            // Returning here keeps the Perceptual fallback; the assignment after the switch would
            // replace it with no intent when the code is unknown.
            return;
        case bmp::kEmbeddedProfile:
            description.IccProfile = colour.Profile;
            break;
        case bmp::kLinkedProfile:
            if (!colour.Profile.empty()) {
                // Only the profile's name is at hand, so the description stays as it was and the
                // name goes into the report.
                out.LeftBehind.push_back(
                    {"the BMP's linked colour profile \"" + Printable(colour.Profile) + "\"", false,
                     ""});
            }
            return;
        case bmp::kCalibratedRgb:
            GammaToExchange(colour, out);
            EndpointsToExchange(colour, out);
            break;
        default:
            return;  // a type no reader knows says nothing
    }
    // An intent is carried only along with something it applies to: a calibrated space whose
    // gammas and endpoints are all unset adds none.
    if (!description.Empty()) {
        description.Intent = IntentOf(colour.Intent);
    }
}

std::optional<bmp::ColourSpace> ColourFromExchange(const ColourDescription& description) {
    bmp::ColourSpace colour;
    colour.Intent = CodeOf(description.Intent.value_or(RenderingIntent::Perceptual));
    if (!description.IccProfile.empty()) {
        colour.Type = bmp::kEmbeddedProfile;
        colour.Profile = description.IccProfile;
        return colour;
    }
    if (description.Srgb) {
        colour.Type = bmp::kSrgb;
        return colour;
    }
    colour.Type = bmp::kCalibratedRgb;
    const std::optional<Endpoints> endpoints =
        description.Chromaticities ? EndpointsOf(*description.Chromaticities) : std::nullopt;
    // Either of the two is enough for a calibrated space. With neither, the half-filled `colour`
    // is dropped and the caller gets no colour space.
    if (!endpoints && !description.Gamma) {
        return std::nullopt;
    }
    if (endpoints) {
        colour.Red = endpoints->Red;
        colour.Green = endpoints->Green;
        colour.Blue = endpoints->Blue;
    }
    if (description.Gamma) {
        // One gamma goes into all three fields, so reading the file back finds them equal and
        // reports no loss.
        colour.GammaRed = colour.GammaGreen = colour.GammaBlue = GammaField(*description.Gamma);
    }
    return colour;
}

std::vector<std::string> LeftOutOf(const ExchangePicture& picture, std::string_view from) {
    const std::string source = "the " + std::string(from) + "'s ";
    const ColourDescription& colour = picture.Colour;
    std::vector<std::string> losses;
    if (!colour.IccProfile.empty() && colour.Srgb) {
        losses.push_back(source +
                         "sRGB colour space: a BMP holds one colour space, and keeps the ICC "
                         "profile");
    }
    // Chromaticities matter only where ColourFromExchange would get as far as its calibrated case,
    // with neither a profile nor sRGB before them.
    const bool calibrated = colour.IccProfile.empty() && !colour.Srgb;
    if (calibrated && colour.Chromaticities && !EndpointsOf(*colour.Chromaticities)) {
        losses.push_back(source + "chromaticities: no BMP endpoints give them");
    }
    return losses;
}

}  // namespace formats::bmp_entry
