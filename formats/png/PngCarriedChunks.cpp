#include "formats/png/PngCarriedChunks.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include <zlib.h>

namespace png::detail {
namespace {

constexpr std::size_t kSignatureBytes = 8;
// Length, type and CRC around a chunk's data.
constexpr std::size_t kChunkOverhead = 12;

// Known ancillary chunks that stay true when pixels only move, whatever their names say about
// copying: they describe the colours, the palette, the size or the file, not where pixels are.
constexpr std::array<std::string_view, 11> kStillTrue = {
    "sBIT", "bKGD", "hIST", "sPLT", "oFFs", "pCAL", "sCAL", "eXIf", "cICP", "mDCV", "cLLi"};
// Chunks as true as those, that Image models in fields as well: those a file holds once at most,
// and the text.
constexpr std::array<std::string_view, 6> kModelledOnce = {"tRNS", "gAMA", "cHRM",
                                                           "sRGB", "iCCP", "pHYs"};
constexpr std::array<std::string_view, 3> kTexts = {"tEXt", "zTXt", "iTXt"};
// Safe to copy by its name, yet false once the picture changes.
constexpr std::string_view kTime = "tIME";

struct ChunkAt {
    std::size_t Offset = 0;
    std::size_t Size = 0;  // overhead included
    std::string_view Type;
};

std::uint32_t BigEndian32(const std::uint8_t* bytes) {
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
           std::uint32_t{bytes[2]} << 8 | bytes[3];
}

// The chunks of `file` that fit in it whole, up to IEND.
std::vector<ChunkAt> ChunksOf(std::span<const std::uint8_t> file) {
    std::vector<ChunkAt> chunks;
    std::size_t at = kSignatureBytes;
    while (file.size() >= at && file.size() - at >= kChunkOverhead) {
        const std::size_t length = BigEndian32(&file[at]);
        if (length > file.size() - at - kChunkOverhead) {
            break;
        }
        const std::string_view type(reinterpret_cast<const char*>(&file[at + 4]), 4);
        chunks.push_back({at, length + kChunkOverhead, type});
        at += length + kChunkOverhead;
        if (type == "IEND") {
            break;
        }
    }
    return chunks;
}

bool IsIn(std::string_view type, std::span<const std::string_view> list) {
    return std::find(list.begin(), list.end(), type) != list.end();
}

// Ancillary chunks have a small first letter; a small fourth letter marks a chunk safe to copy
// into a file whose pixels changed.
bool IsCarried(std::string_view type) {
    if (type == kTime || (type[0] & 0x20) == 0) {
        return false;
    }
    return IsIn(type, kStillTrue) || IsIn(type, kModelledOnce) || IsIn(type, kTexts) ||
           (type[3] & 0x20) != 0;
}

bool IsModelled(std::string_view type) {
    return IsIn(type, kModelledOnce) || IsIn(type, kTexts);
}

// The library drops an ancillary chunk whose CRC is wrong; carried, it would come back in the
// file written while the picture read had none.
bool HasRightCrc(std::span<const std::uint8_t> file, const ChunkAt& chunk) {
    const std::uint8_t* typeAndData = &file[chunk.Offset + 4];
    const auto checked = static_cast<uInt>(chunk.Size - kChunkOverhead + 4);
    return crc32(crc32(0, nullptr, 0), typeAndData, checked) == BigEndian32(typeAndData + checked);
}

std::string_view TypeOf(const CarriedChunk& chunk) {
    if (chunk.Bytes.size() < kChunkOverhead) {
        return {};
    }
    return std::string_view(reinterpret_cast<const char*>(&chunk.Bytes[4]), 4);
}

bool IsModelled(const CarriedChunk& chunk) {
    return IsModelled(TypeOf(chunk));
}

bool HasField(const Image& image, std::string_view type) {
    if (type == "tRNS") {
        return image.Transparent.has_value();
    }
    if (type == "gAMA") {
        return image.Gamma.has_value();
    }
    if (type == "cHRM") {
        return image.Chroma.has_value();
    }
    if (type == "sRGB") {
        return image.SrgbIntent.has_value();
    }
    if (type == "iCCP") {
        return image.Icc.has_value();
    }
    return image.Physical.has_value();
}

// Appends the chunks that stood at `place`, in their order.
void AppendChunksOf(std::vector<std::uint8_t>& out, const std::vector<CarriedChunk>& chunks,
                    ChunkPlace place, bool withModelled) {
    for (const CarriedChunk& chunk : chunks) {
        if (chunk.Place == place && (withModelled || !IsModelled(chunk))) {
            out.insert(out.end(), chunk.Bytes.begin(), chunk.Bytes.end());
        }
    }
}

}  // namespace

std::vector<CarriedChunk> CarriedChunksOf(std::span<const std::uint8_t> file) {
    std::vector<CarriedChunk> carried;
    ChunkPlace place = ChunkPlace::BeforePalette;
    for (const ChunkAt& chunk : ChunksOf(file)) {
        if (chunk.Type == "PLTE" && place == ChunkPlace::BeforePalette) {
            place = ChunkPlace::BeforePixels;
        } else if (chunk.Type == "IDAT") {
            place = ChunkPlace::AfterPixels;
        } else if (IsCarried(chunk.Type) && HasRightCrc(file, chunk)) {
            const auto start = file.begin() + static_cast<std::ptrdiff_t>(chunk.Offset);
            carried.push_back({place, {start, start + static_cast<std::ptrdiff_t>(chunk.Size)}});
        }
    }
    return carried;
}

bool KeepModelledChunksTheLibraryTook(Image& image) {
    bool oneEach = true;
    for (const std::string_view type : kModelledOnce) {
        const auto ofType = [type](const CarriedChunk& chunk) { return TypeOf(chunk) == type; };
        if (!HasField(image, type)) {
            std::erase_if(image.Carried, ofType);
        } else if (std::count_if(image.Carried.begin(), image.Carried.end(), ofType) != 1) {
            oneEach = false;
        }
    }
    return oneEach;
}

bool ModelledChunksAsRead(const Image& image) {
    return image.AsRead && *image.AsRead == static_cast<const ModelledChunks&>(image);
}

std::uint32_t AnimationFrames(std::span<const std::uint8_t> file) {
    for (const ChunkAt& chunk : ChunksOf(file)) {
        if (chunk.Type == "acTL") {
            // A chunk too short for its frame count still makes an animation.
            return chunk.Size >= kChunkOverhead + 4
                       ? std::max<std::uint32_t>(BigEndian32(&file[chunk.Offset + 8]), 1)
                       : 1;
        }
    }
    return 0;
}

void PutChunksBeforePixels(std::vector<std::uint8_t>& head, const std::vector<CarriedChunk>& chunks,
                           bool withModelled) {
    std::vector<std::uint8_t> beforePalette;
    AppendChunksOf(beforePalette, chunks, ChunkPlace::BeforePalette, withModelled);
    const std::vector<ChunkAt> written = ChunksOf(head);
    const auto palette = std::find_if(written.begin(), written.end(),
                                      [](const ChunkAt& chunk) { return chunk.Type == "PLTE"; });
    const std::size_t at = palette == written.end() ? head.size() : palette->Offset;
    head.insert(head.begin() + static_cast<std::ptrdiff_t>(at), beforePalette.begin(),
                beforePalette.end());
    AppendChunksOf(head, chunks, ChunkPlace::BeforePixels, withModelled);
}

void AppendChunksAfterPixels(std::vector<std::uint8_t>& file,
                             const std::vector<CarriedChunk>& chunks, bool withModelled) {
    AppendChunksOf(file, chunks, ChunkPlace::AfterPixels, withModelled);
}

}  // namespace png::detail
