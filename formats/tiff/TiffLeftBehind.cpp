/*
 * Puts into words what a picture loses on its way into or out of TIFF. LeaveBehind covers the way
 * in, adding notes to the exchange picture it is given; LeftOutOf lists what of an exchange
 * picture a TIFF cannot say, and LeftOutOfItsFormat what is lost when a TIFF is written back as
 * TIFF. They share the wording helpers and no state, and report losses without changing pixels or
 * tags.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "formats/tiff/TiffEntry.h"

namespace formats::tiff_entry {
namespace {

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

// Needs at least one name, or the phrase would name nothing; both callers test for that first. Two
// names give "the TIFF's PageNumber and XMLPacket tags".
std::string TagsNamed(const std::vector<std::string>& names) {
    return "the TIFF's " + Listed(names) + (names.size() > 1 ? " tags" : " tag");
}

// A page number of one page among one (or among an unknown number) says nothing of a single
// picture that the picture does not.
bool SaysMore(const std::array<std::uint16_t, 2>& page) {
    // The page number counts from 0 and a total of 0 means unknown: {0, 1} and {0, 0} say nothing
    // more, {0, 3} and {2, 0} do.
    return page[0] != 0 || page[1] > 1;
}

// The carried tags the exchange form has no field for, then those no TIFF file written gets.
std::vector<std::string> TagsWithoutPlace(const tif::Image& image) {
    std::vector<std::string> names;
    for (const tif::TextTag& text : image.Texts) {
        names.emplace_back(tif::TextTagName(text.Tag));
    }
    if (image.PageNumber && SaysMore(*image.PageNumber)) {
        names.emplace_back("PageNumber");
    }
    // Chromaticities are the white point and the primaries together.
    if (image.WhitePoint && !image.PrimaryChromaticities) {
        names.emplace_back("WhitePoint");
    }
    if (image.PrimaryChromaticities && !image.WhitePoint) {
        names.emplace_back("PrimaryChromaticities");
    }
    if (!image.Xmp.empty()) {
        names.emplace_back("XMLPacket");
    }
    names.insert(names.end(), image.TagsLeftOut.begin(), image.TagsLeftOut.end());
    return names;
}

std::string Number(double value) {
    char text[32];
    // Six significant digits without trailing zeros, so 2.0 reads "2" where std::to_string would
    // give "2.000000". The longest result is well within the 32 characters.
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

}  // namespace

void LeaveBehind(const tif::Image& image, ExchangePicture& out) {
    // All the tags share one note. Its second value says whether the phrase is plural, and its
    // third is an explanation, empty where there is none.
    if (const std::vector<std::string> names = TagsWithoutPlace(image); !names.empty()) {
        out.LeftBehind.push_back({TagsNamed(names), names.size() > 1, ""});
    }
    // 1 is the upright orientation, so it loses nothing, and neither does an absent tag.
    if (image.Orientation && *image.Orientation != 1) {
        out.LeftBehind.push_back(
            {"the TIFF's orientation (Orientation " + std::to_string(*image.Orientation) + ")",
             false, "its pixels are written as stored, not turned upright"});
    }
    if (image.Extra == tif::Alpha::Associated) {
        out.LeftBehind.push_back({"the TIFF's associated alpha (colours multiplied by it)", false,
                                  "its samples are written as stored"});
    }
    // Without a unit the two resolutions mean only their ratio: 2 and 1 are told as "2:1".
    if (image.PixelDensity && image.PixelDensity->Unit == tif::ResolutionUnit::None) {
        out.LeftBehind.push_back(
            {"the TIFF's pixel aspect ratio of " + Number(image.PixelDensity->X) + ":" +
                 Number(image.PixelDensity->Y) + " (resolution without a unit)",
             false, ""});
    }
}

std::vector<std::string> LeftOutOf(const ExchangePicture& picture, std::string_view from) {
    const std::string source = "the " + std::string(from) + "'s ";
    const ColourDescription& colour = picture.Colour;
    std::vector<std::string> losses;
    // A profile is something TIFF can hold, and it settles what the colours mean, so sRGB and
    // gamma are not counted as losses beside it. Only an intent other than perceptual is reported.
    if (!colour.IccProfile.empty()) {
        if (colour.Intent && *colour.Intent != RenderingIntent::Perceptual) {
            losses.push_back(source + "rendering intent (" +
                             std::string(IntentName(*colour.Intent)) +
                             "): TIFF has no place for it");
        }
        return losses;
    }
    if (colour.Srgb) {
        losses.push_back(source +
                         "sRGB colour space: TIFF says how colours are meant only with an ICC "
                         "profile or chromaticities");
    }
    // Not an alternative to the sRGB case: a picture with both gets two lines.
    if (colour.Gamma) {
        losses.push_back(source + "gamma of " + Number(*colour.Gamma) +
                         ": TIFF has no place for it");
    }
    return losses;
}

std::vector<std::string> LeftOutOfItsFormat(const tif::Image& image) {
    if (image.TagsLeftOut.empty()) {
        return {};
    }
    return {TagsNamed(image.TagsLeftOut) + ": Torvelle does not write " +
            (image.TagsLeftOut.size() > 1 ? "them" : "it") + " back"};
}

}  // namespace formats::tiff_entry
