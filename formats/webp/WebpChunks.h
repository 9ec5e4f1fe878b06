#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The chunks of a WebP file's RIFF container, walked in the bytes given without the WebP library:
// they tell the size, the coding and whether the file is an animation before anything is decoded,
// and where the metadata lies.
namespace webp::detail {

// The bytes of the RIFF header: "RIFF", the container's size, "WEBP".
inline constexpr std::size_t kRiffHeaderBytes = 12;
// A chunk's header: its tag and the size of its payload.
inline constexpr std::size_t kChunkHeaderBytes = 8;

struct Chunk {
    std::string_view Tag;                   // "VP8X", "XMP ": in the bytes walked
    std::size_t Offset = 0;                 // of its header, from the file's start
    std::uint32_t Size = 0;                 // of its payload, as its header says
    std::span<const std::uint8_t> Payload;  // as much of it as the bytes hold

    bool Whole() const { return Payload.size() == Size; }
};

// The extended header's flags (VP8X).
inline constexpr std::uint8_t kIccFlag = 0x20;
inline constexpr std::uint8_t kAlphaFlag = 0x10;
inline constexpr std::uint8_t kAnimationFlag = 0x02;

// What a walk through the chunks finds. Of the picture, its alpha and each kind of metadata, the
// first chunk counts, as the WebP library takes it; any other chunk is named in Dropped.
struct ChunkWalk {
    std::uint64_t ContainerEnd = 0;  // 8 + the RIFF header's size
    std::optional<Chunk> Extended;   // VP8X, when it comes first
    std::optional<Chunk> Picture;    // VP8 or VP8L
    std::optional<Chunk> Alpha;      // ALPH, before the picture
    std::optional<Chunk> Icc;
    std::optional<Chunk> Exif;
    std::optional<Chunk> Xmp;
    bool AnimationHeader = false;  // an ANIM chunk
    std::uint64_t Frames = 0;      // ANMF chunks
    std::vector<std::string> Dropped;
    // Whether the bytes hold the container whole; when not, how many bytes from the file's start
    // the walk needs to go on.
    bool ReachedEnd = false;
    std::size_t BytesNeeded = 0;
};

// Walks the chunks of `fileStart`, which must start with a WebP RIFF header (HasWebpSignature),
// as far as the bytes go; the last chunk may be cut. Throws EMalformed for a container too small
// for a chunk, and for a chunk whose header or payload runs past the container's end.
ChunkWalk WalkChunks(std::span<const std::uint8_t> fileStart);

// A little-endian number of `bytes` bytes (up to 4) at `at`, which must lie within `data`.
std::uint32_t LittleEndian(std::span<const std::uint8_t> data, std::size_t at, int bytes);

}  // namespace webp::detail
