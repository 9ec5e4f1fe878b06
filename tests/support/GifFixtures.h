#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/FileBytes.h"
#include "tests/support/Netpbm.h"

// The GIF pictures of tests/data/gif and what Pillow decodes from each, as make_fixtures.py there
// wrote it: a line of pillow.txt, the colour indices within the picture's rectangle (NAME.pgm) and
// the palette (NAME.pal). The references the tests hold the reader to, none of them made by it.
struct GifReference {
    std::string Name;  // NAME.gif
    std::uint32_t Left = 0;
    std::uint32_t Top = 0;
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    std::uint32_t ScreenWidth = 0;
    std::uint32_t ScreenHeight = 0;
    int Transparent = -1;  // the transparent entry, or -1
    bool Interlaced = false;
};

inline const std::filesystem::path& GifData() {
    static const std::filesystem::path data = TORVELLE_TEST_DATA "/gif";
    return data;
}

inline std::string GifPath(const std::string& name) {
    return (GifData() / (name + ".gif")).string();
}

inline std::vector<GifReference> GifReferences() {
    std::ifstream manifest(GifData() / "pillow.txt");
    if (!manifest) {
        throw std::runtime_error("cannot read the GIF references (pillow.txt)");
    }
    std::vector<GifReference> references;
    for (std::string line; std::getline(manifest, line);) {
        std::istringstream fields(line);
        GifReference reference;
        int interlaced = 0;
        fields >> reference.Name >> reference.Left >> reference.Top >> reference.Width >>
            reference.Height >> reference.ScreenWidth >> reference.ScreenHeight >>
            reference.Transparent >> interlaced;
        if (!fields) {
            throw std::runtime_error("pillow.txt: cannot read \"" + line + "\"");
        }
        reference.Interlaced = interlaced != 0;
        references.push_back(reference);
    }
    return references;
}

inline GifReference GifReferenceNamed(const std::string& name) {
    for (const GifReference& reference : GifReferences()) {
        if (reference.Name == name) {
            return reference;
        }
    }
    throw std::runtime_error("pillow.txt: no " + name);
}

// Pillow's colour indices within the picture's rectangle, row by row.
inline std::vector<std::uint8_t> PillowIndices(const GifReference& reference) {
    return ReadNetpbm(GifData() / (reference.Name + ".pgm")).Samples;
}

// Pillow's palette of the picture, three bytes an entry.
inline std::vector<std::uint8_t> PillowPalette(const GifReference& reference) {
    return ReadBytes(GifData() / (reference.Name + ".pal"));
}

// "pillow_2_19x17" for "pillow-2-19x17": a name GoogleTest takes.
inline std::string GifCaseName(const GifReference& reference) {
    std::string name = reference.Name;
    for (char& c : name) {
        if (c == '-') {
            c = '_';
        }
    }
    return name;
}

// Every byte of a GIF file but the picture's compressed pixels (its LZW code size and data
// sub-blocks), which another encoder writes in its own way: the header, the descriptors, the
// tables, the extensions and the trailer, in their order. Walked here apart from the reader, for
// files known to be whole.
inline std::vector<std::uint8_t> GifBytesButPixels(const std::vector<std::uint8_t>& file) {
    const auto tableBytes = [](std::uint8_t flags) -> std::size_t {
        return (flags & 0x80) != 0 ? 3 * (std::size_t{2} << (flags & 7)) : 0;
    };
    const auto subBlocksEnd = [&file](std::size_t at) {
        while (file.at(at) != 0) {
            at += 1 + file[at];
        }
        return at + 1;
    };
    std::size_t at = 13 + tableBytes(file.at(10));
    std::vector<std::uint8_t> kept(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(at));
    while (file.at(at) != 0x3B) {
        const std::size_t start = at;
        if (file[at] == 0x2C) {
            const std::size_t pixels = at + 10 + tableBytes(file.at(at + 9));
            kept.insert(kept.end(), file.begin() + static_cast<std::ptrdiff_t>(start),
                        file.begin() + static_cast<std::ptrdiff_t>(pixels));
            at = subBlocksEnd(pixels + 1);
            continue;
        }
        at = subBlocksEnd(at + 2);
        kept.insert(kept.end(), file.begin() + static_cast<std::ptrdiff_t>(start),
                    file.begin() + static_cast<std::ptrdiff_t>(at));
    }
    kept.push_back(0x3B);
    return kept;
}

inline void PrintTo(const GifReference& reference, std::ostream* out) {
    *out << reference.Name;
}
