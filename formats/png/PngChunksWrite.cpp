/*
 * Turns the modelled fields of an image into the library's structures and sets them on an encoder,
 * leaving out those that are unset or empty. Sizes the format cannot hold throw EUnwritable before
 * anything is copied into a fixed array; what the library refuses throws through Check. Profiles
 * and texts are lent, not copied: the structures live in ChunkPointers and point into the image,
 * so neither may change until the chunks are encoded. The palette has its own entry point because
 * it is set even when the other chunks go back as they were read.
 */
#include <algorithm>
#include <cstring>
#include <string>

#include "formats/png/PngChunks.h"
#include "formats/png/PngErrors.h"

namespace png::detail {
namespace {

constexpr const char* kWriting = "write the PNG file's chunks";

// Keywords and profile names are at most 79 bytes in a PNG file.
void CopyName(const std::string& name, char (&to)[80], const char* what) {
    // The array comes by reference, so sizeof gives 80 and not a pointer's size: 79 bytes pass and
    // leave room for the closing zero, 80 are refused.
    if (name.empty() || name.size() >= sizeof to) {
        throw EUnwritable(std::string("Cannot write a PNG ") + what + " of " +
                          std::to_string(name.size()) + " bytes: it takes 1 to 79.");
    }
    std::memcpy(to, name.data(), name.size());
    to[name.size()] = '\0';
}

void WriteTransparency(spng_ctx* encoder, const Image& image) {
    if (!image.Transparent) {
        return;
    }
    const Transparency& transparent = *image.Transparent;
    spng_trns trns{};
    // Checked before the copy below, which would otherwise run past the structure's 256 alphas.
    if (transparent.PaletteAlpha.size() > 256) {
        throw EUnwritable("Cannot write more than 256 palette alphas.");
    }
    trns.n_type3_entries = static_cast<std::uint32_t>(transparent.PaletteAlpha.size());
    std::copy(transparent.PaletteAlpha.begin(), transparent.PaletteAlpha.end(), trns.type3_alpha);
    // Grey and RGB are filled in whatever the colour type, so a field the picture does not use is
    // simply handed over with its stored value.
    trns.gray = transparent.Gray;
    trns.red = transparent.Red;
    trns.green = transparent.Green;
    trns.blue = transparent.Blue;
    Check(spng_set_trns(encoder, &trns), kWriting);
}

void WriteColourSpace(spng_ctx* encoder, const Image& image, ChunkPointers& pointers) {
    if (image.Gamma) {
        Check(spng_set_gama_int(encoder, *image.Gamma), kWriting);
    }
    if (image.Chroma) {
        const Chromaticities& c = *image.Chroma;
        spng_chrm_int chrm{c.WhiteX, c.WhiteY, c.RedX,  c.RedY,
                           c.GreenX, c.GreenY, c.BlueX, c.BlueY};
        Check(spng_set_chrm_int(encoder, &chrm), kWriting);
    }
    if (image.SrgbIntent) {
        Check(spng_set_srgb(encoder, *image.SrgbIntent), kWriting);
    }
    if (image.Icc) {
        // Built in the caller's structure and not in a local one, which would be gone before the
        // library writes the profile.
        CopyName(image.Icc->Name, pointers.Icc.profile_name, "colour profile name");
        pointers.Icc.profile_len = image.Icc->Profile.size();
        // The casts only suit the C structure's pointer type; the bytes stay the image's own.
        pointers.Icc.profile =
            reinterpret_cast<char*>(const_cast<std::uint8_t*>(image.Icc->Profile.data()));
        Check(spng_set_iccp(encoder, &pointers.Icc), kWriting);
    }
}

void WritePhysicalSize(spng_ctx* encoder, const Image& image) {
    if (image.Physical) {
        spng_phys phys{image.Physical->X, image.Physical->Y, image.Physical->Unit};
        Check(spng_set_phys(encoder, &phys), kWriting);
    }
}

int TypeOf(TextKind kind) {
    switch (kind) {
        case TextKind::Plain:
            return SPNG_TEXT;
        case TextKind::Compressed:
            return SPNG_ZTXT;
        case TextKind::International:
            return SPNG_ITXT;
    }
    // Reached only by a value outside the enumeration, which is then written as plain text.
    return SPNG_TEXT;
}

// Only the keyword is copied into the result. Value, language and translated keyword point into
// the given text, so it must be an element of the image and not a temporary.
spng_text PointTo(const Text& text) {
    spng_text to{};
    CopyName(text.Keyword, to.keyword, "text keyword");
    to.type = TypeOf(text.Kind);
    // The length is in bytes, not characters.
    to.length = text.Value.size();
    to.text = const_cast<char*>(text.Value.c_str());
    if (text.Kind == TextKind::International) {
        to.compression_flag = text.Deflated ? 1 : 0;
        to.language_tag = const_cast<char*>(text.Language.c_str());
        to.translated_keyword = const_cast<char*>(text.TranslatedKeyword.c_str());
    }
    return to;
}

void WriteTexts(spng_ctx* encoder, const Image& image, ChunkPointers& pointers) {
    if (image.Texts.empty()) {
        return;
    }
    // The vector is filled before its address is taken: a later push_back could move the entries
    // and leave the library with a dead pointer.
    for (const Text& text : image.Texts) {
        pointers.Texts.push_back(PointTo(text));
    }
    Check(spng_set_text(encoder, pointers.Texts.data(),
                        static_cast<std::uint32_t>(pointers.Texts.size())),
          kWriting);
}

}  // namespace

void WritePalette(spng_ctx* encoder, const Image& image) {
    if (image.Palette.empty()) {
        return;
    }
    // The entries array holds 256, so a palette of 257 must be stopped before the loop.
    if (image.Palette.size() > 256) {
        throw EUnwritable("Cannot write a PNG palette of " + std::to_string(image.Palette.size()) +
                          " entries: it takes 1 to 256.");
    }
    spng_plte plte{};
    plte.n_entries = static_cast<std::uint32_t>(image.Palette.size());
    for (std::size_t i = 0; i < image.Palette.size(); ++i) {
        // The fourth member is an alpha, which PLTE has no place for; palette alphas go through
        // WriteTransparency.
        plte.entries[i] = {image.Palette[i].Red, image.Palette[i].Green, image.Palette[i].Blue, 0};
    }
    Check(spng_set_plte(encoder, &plte), kWriting);
}

void WriteModelledChunks(spng_ctx* encoder, const Image& image, ChunkPointers& pointers) {
    WriteTransparency(encoder, image);
    WriteColourSpace(encoder, image, pointers);
    WritePhysicalSize(encoder, image);
    WriteTexts(encoder, image, pointers);
}

}  // namespace png::detail
