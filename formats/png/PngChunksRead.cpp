/*
 * Fills the modelled fields of an image from a decoder that has been through the file. Each helper
 * asks the library for a chunk and leaves the field as it was when Present answers false; any
 * other failure leaves as the exception Check throws. Values are copied into the image's own
 * strings and vectors, so those fields do not depend on the decoder's life. The image's Colour
 * must be set before, because it decides how transparency is read.
 */
#include <algorithm>
#include <vector>

#include "formats/png/PngChunks.h"

namespace png::detail {
namespace {

constexpr const char* kReading = "read the PNG file's chunks";

void ReadPalette(spng_ctx* decoder, Image& image) {
    spng_plte plte{};
    if (!Present(spng_get_plte(decoder, &plte), kReading)) {
        return;
    }
    // The library's array has 256 entries, so the cap keeps the loop inside it whatever the count
    // says.
    const std::uint32_t entries = std::min<std::uint32_t>(plte.n_entries, 256);
    for (std::uint32_t i = 0; i < entries; ++i) {
        image.Palette.push_back({plte.entries[i].red, plte.entries[i].green, plte.entries[i].blue});
    }
}

void ReadTransparency(spng_ctx* decoder, Image& image) {
    spng_trns trns{};
    if (!Present(spng_get_trns(decoder, &trns), kReading)) {
        return;
    }
    Transparency transparent;
    // A tRNS chunk means different things by colour type: a list of alphas for a palette, else one
    // grey level or one RGB colour that shows as clear.
    if (image.Colour == ColourType::Palette) {
        const std::uint32_t entries = std::min<std::uint32_t>(trns.n_type3_entries, 256);
        // The list may be shorter than the palette: 3 alphas beside 10 colours give a vector of 3,
        // not one padded to 10.
        transparent.PaletteAlpha.assign(trns.type3_alpha, trns.type3_alpha + entries);
    } else if (image.Colour == ColourType::Gray) {
        transparent.Gray = trns.gray;
    } else {
        transparent.Red = trns.red;
        transparent.Green = trns.green;
        transparent.Blue = trns.blue;
    }
    image.Transparent = transparent;
}

void ReadColourSpace(spng_ctx* decoder, Image& image) {
    std::uint32_t gamma = 0;
    if (Present(spng_get_gama_int(decoder, &gamma), kReading)) {
        image.Gamma = gamma;
    }
    spng_chrm_int chrm{};
    if (Present(spng_get_chrm_int(decoder, &chrm), kReading)) {
        image.Chroma =
            Chromaticities{chrm.white_point_x, chrm.white_point_y, chrm.red_x,  chrm.red_y,
                           chrm.green_x,       chrm.green_y,       chrm.blue_x, chrm.blue_y};
    }
    std::uint8_t intent = 0;
    if (Present(spng_get_srgb(decoder, &intent), kReading)) {
        image.SrgbIntent = intent;
    }
    spng_iccp iccp{};
    if (Present(spng_get_iccp(decoder, &iccp), kReading)) {
        const auto* profile = reinterpret_cast<const std::uint8_t*>(iccp.profile);
        // The name ends at its zero byte, but the profile is binary and may hold zeros, so it is
        // copied by its length.
        image.Icc = IccProfile{std::string(iccp.profile_name),
                               std::vector<std::uint8_t>(profile, profile + iccp.profile_len)};
    }
}

void ReadPhysicalSize(spng_ctx* decoder, Image& image) {
    spng_phys phys{};
    if (Present(spng_get_phys(decoder, &phys), kReading)) {
        image.Physical = PhysicalSize{phys.ppu_x, phys.ppu_y, phys.unit_specifier};
    }
}

std::string OrEmpty(const char* text) {
    return text != nullptr ? std::string(text) : std::string();
}

Text CopyText(const spng_text& text) {
    Text copy;
    copy.Kind = text.type == SPNG_ZTXT   ? TextKind::Compressed
                : text.type == SPNG_ITXT ? TextKind::International
                                         : TextKind::Plain;
    // Set for international text alone, which may be stored either way; for the compressed kind
    // the kind itself says it.
    copy.Deflated = text.type == SPNG_ITXT && text.compression_flag != 0;
    copy.Keyword = text.keyword;
    // A null text becomes an empty value of length 0, so the length is not trusted without a
    // pointer.
    copy.Value.assign(text.text != nullptr ? text.text : "",
                      text.text != nullptr ? text.length : 0);
    if (copy.Kind == TextKind::International) {
        copy.Language = OrEmpty(text.language_tag);
        copy.TranslatedKeyword = OrEmpty(text.translated_keyword);
    }
    return copy;
}

void ReadTexts(spng_ctx* decoder, Image& image) {
    std::uint32_t count = 0;
    // Called with no array, the getter only reports the count, which sizes the array for the
    // second call.
    if (!Present(spng_get_text(decoder, nullptr, &count), kReading) || count == 0) {
        return;
    }
    std::vector<spng_text> texts(count);
    Check(spng_get_text(decoder, texts.data(), &count), kReading);
    // The second call may change count, so the loop is held to the array's size as well.
    for (std::uint32_t i = 0; i < count && i < texts.size(); ++i) {
        image.Texts.push_back(CopyText(texts[i]));
    }
}

}  // namespace

void ReadChunks(spng_ctx* decoder, Image& image) {
    ReadPalette(decoder, image);
    ReadTransparency(decoder, image);
    ReadColourSpace(decoder, image);
    ReadPhysicalSize(decoder, image);
    ReadTexts(decoder, image);
}

}  // namespace png::detail
