#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The one form a picture takes on its way from one format to another: every format converts to
// and from it alone, so a new format brings two conversions, not one for each other format. Its
// sample layouts are those most picture files share (gray, palette, RGB, each with or without
// alpha), so a conversion through it changes no pixel where the target can hold the picture.
namespace formats {

enum class SampleLayout : std::uint8_t { Gray, GrayAlpha, Rgb, Rgba, Palette };

// How transparent a palette picture's entries are, as far as a format that marks one entry fully
// transparent at most (GIF) must know before it takes the picture.
enum class PaletteAlpha : std::uint8_t {
    Opaque,    // every entry, or no palette at all
    OneClear,  // one entry fully transparent, every other opaque
    Varied,    // an entry partly transparent, or several fully transparent
};

// How the pixels are stored, without the pixels: what a format looks at to tell whether it can
// hold a picture exactly.
struct PixelShape {
    SampleLayout Layout = SampleLayout::Rgb;
    // Bits a sample: 1, 2, 4 or 8 (gray and palette), 8 or 16. A picture may need more (a BMP mask
    // of 24 bits): its shape says so, and no format takes it.
    int BitDepth = 8;
    PaletteAlpha Alphas = PaletteAlpha::Opaque;
    // Some pixels are transparent without an alpha sample (ExchangePicture::Transparent): a
    // palette entry's alpha below 255, or the one gray level or colour that is fully transparent.
    bool TransparentWithoutAlpha = false;
};

// Samples per pixel of a layout (1 to 4).
int SamplesPerPixel(SampleLayout layout);

// The bytes one pixel takes in ExchangePicture::Samples: 1 below 8 bits, up to 8 for 16-bit RGBA.
int BytesPerPixel(const PixelShape& shape);

// The PaletteAlpha of a palette whose first entries have these alphas (Transparency::PaletteAlpha)
// and the others none.
PaletteAlpha PaletteAlphaOf(std::span<const std::uint8_t> alphas);

struct RgbColour {
    std::uint8_t Red = 0;
    std::uint8_t Green = 0;
    std::uint8_t Blue = 0;
};

// An alpha for each palette entry (the first entries only), or the one gray or RGB sample value
// that is fully transparent.
struct Transparency {
    std::vector<std::uint8_t> PaletteAlpha;
    std::uint16_t Gray = 0;
    std::uint16_t Red = 0;
    std::uint16_t Green = 0;
    std::uint16_t Blue = 0;
};

struct PixelsPerMetre {
    std::uint32_t X = 0;
    std::uint32_t Y = 0;
};

enum class RenderingIntent : std::uint8_t {
    Perceptual,
    RelativeColorimetric,
    Saturation,
    AbsoluteColorimetric,
};

// "relative colorimetric": for sentences.
std::string_view IntentName(RenderingIntent intent);

// A CIE 1931 chromaticity.
struct Chromaticity {
    double X = 0;
    double Y = 0;
};

// The white point and the three primaries of an RGB colour space.
struct Primaries {
    Chromaticity White, Red, Green, Blue;
};

// How the samples are meant as colours, in as many ways as the picture says it (a PNG may give an
// ICC profile, and gamma and chromaticities for readers that do not manage colour). A format that
// holds only one takes the most exact: the profile, else sRGB, else gamma and chromaticities.
struct ColourDescription {
    std::vector<std::uint8_t> IccProfile;  // a whole ICC profile, or empty
    bool Srgb = false;
    // How to render the colours elsewhere: said by sRGB, and where the picture gives one, with a
    // profile or gamma and chromaticities.
    std::optional<RenderingIntent> Intent;
    // The exponent the samples were encoded with, as PNG's gAMA means it: 0.45455 for samples
    // meant for a display of gamma 2.2.
    std::optional<double> Gamma;
    std::optional<Primaries> Chromaticities;

    bool Empty() const { return IccProfile.empty() && !Srgb && !Gamma && !Chromaticities; }
};

// Something of the picture the exchange form has no place for, so no conversion carries it: told
// to the user as "<What>: <the target> has no place for it" (them, when Several), then Instead.
struct LeftOut {
    std::string What;  // "the PNG's tEXt and eXIf chunks", naming the format it comes from
    bool Several = false;
    std::string Instead;  // what is written in its stead, or ""
};

struct ExchangePicture {
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    PixelShape Shape;
    std::vector<RgbColour> Palette;  // the colours of a Palette layout's indices
    std::optional<Transparency> Transparent;
    std::optional<PixelsPerMetre> Resolution;
    ColourDescription Colour;
    std::vector<LeftOut> LeftBehind;
    // BytesPerPixel(Shape) bytes per pixel, top row first, left to right, with no padding: a depth
    // under 8 bits takes a whole byte per pixel (its value in the low bits), 16-bit samples are
    // big-endian.
    std::vector<std::uint8_t> Samples;
};

// Throws std::invalid_argument unless `samples` can be the Samples of a `width` x `height` picture
// of `shape`: BytesPerPixel(shape) bytes for each pixel, every sample under 8 bits within its
// depth, and every palette index within the `paletteEntries` colours.
void CheckSamples(std::span<const std::uint8_t> samples, std::uint32_t width, std::uint32_t height,
                  const PixelShape& shape, std::size_t paletteEntries);

}  // namespace formats
