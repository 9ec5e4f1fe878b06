#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/FileBytes.h"
#include "tests/support/PngFixtures.h"

// A PNG file's chunks as a list of types and data, read here rather than by the code under test,
// and the fixtures of tests/data/png/chunks whose writers put their chunks in orders the PNG
// library never does.

struct PngChunk {
    std::string Type;
    std::vector<std::uint8_t> Data;
    bool operator==(const PngChunk&) const = default;
};

// What a failed comparison shows: the type, and the data when it is short enough to read.
inline std::ostream& operator<<(std::ostream& out, const PngChunk& chunk) {
    out << chunk.Type << '(';
    if (chunk.Data.size() <= 16) {
        for (const std::uint8_t byte : chunk.Data) {
            out << ' ' << int{byte};
        }
    } else {
        out << chunk.Data.size() << " bytes";
    }
    return out << ')';
}

// Every chunk after the signature, in order, up to the first that does not fit in the file.
inline std::vector<PngChunk> PngChunksOf(const std::vector<std::uint8_t>& file) {
    std::vector<PngChunk> chunks;
    for (std::size_t at = 8; at + 12 <= file.size();) {
        const std::size_t length = std::size_t{file[at]} << 24 | std::size_t{file[at + 1]} << 16 |
                                   std::size_t{file[at + 2]} << 8 | file[at + 3];
        if (length > file.size() - at - 12) {
            break;
        }
        const auto data = file.begin() + static_cast<std::ptrdiff_t>(at + 8);
        chunks.push_back({std::string(reinterpret_cast<const char*>(&file[at + 4]), 4),
                          {data, data + static_cast<std::ptrdiff_t>(length)}});
        at += length + 12;
    }
    return chunks;
}

// `chunks` but those of the types listed.
inline std::vector<PngChunk> WithoutTypes(std::vector<PngChunk> chunks,
                                          const std::vector<std::string>& types) {
    std::erase_if(chunks, [&types](const PngChunk& chunk) {
        return std::find(types.begin(), types.end(), chunk.Type) != types.end();
    });
    return chunks;
}

// Every chunk but the pixels, whose bytes depend on how they were compressed.
inline std::vector<PngChunk> PngChunksButPixels(const std::vector<std::uint8_t>& file) {
    return WithoutTypes(PngChunksOf(file), {"IDAT"});
}

struct ChunkOrderFixture {
    const char* File;                  // under tests/data/png
    std::vector<std::string> Dropped;  // the types a file written back leaves out
};

inline void PrintTo(const ChunkOrderFixture& fixture, std::ostream* out) {
    *out << fixture.File;
}

// Made by the scripts beside them (make_imagemagick.sh, make_pillow.py, make_reordered.py,
// make_carried.py, make_pictures.sh), whose comments list each file's chunks.
inline const std::vector<ChunkOrderFixture>& ChunkOrderFixtures() {
    static const std::vector<ChunkOrderFixture> fixtures{
        {"chunks/imagemagick-rgb16.png", {"tIME"}},
        {"chunks/imagemagick-palette.png", {"tIME"}},
        {"chunks/pillow-palette.png", {}},
        {"chunks/reordered-palette.png", {"tIME", "unSF", "sRGB"}},  // its sRGB is misplaced
        // Its first cHRM has a wrong CRC, and the second follows it: a reader takes neither.
        {"chunks/reordered-rgb.png", {"tIME", "unSF", "cHRM"}},
        {"chunks/carried.png", {"tIME", "unSF"}},
        // Moved, its rows are written unfiltered (moved/make_pictures.sh).
        {"moved/plasma-rgb8.png", {"tIME"}},
    };
    return fixtures;
}

// The fixture's chunks but the pixels and those a file written back leaves out.
inline std::vector<PngChunk> ChunksWrittenBack(const ChunkOrderFixture& fixture) {
    std::vector<std::string> leftOut = fixture.Dropped;
    leftOut.push_back("IDAT");
    return WithoutTypes(PngChunksOf(ReadBytes(PngFixturePath(fixture.File))), leftOut);
}

// "reordered_rgb" for "chunks/reordered-rgb.png": a name GoogleTest takes.
inline std::string ChunkOrderCaseName(const ChunkOrderFixture& fixture) {
    std::string name = fixture.File;
    name = name.substr(name.find('/') + 1);
    name = name.substr(0, name.find('.'));
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}
