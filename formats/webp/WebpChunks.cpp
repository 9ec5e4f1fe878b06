/*
 * Steps through a RIFF container chunk by chunk and files each one by its tag, without decoding
 * anything. WalkChunks checks a chunk's bounds against the container first and the bytes at hand
 * second, so a damaged file throws while a short one returns a partial walk with BytesNeeded set.
 * Sort then places the chunk in the ChunkWalk or names it as dropped. Tags and payloads are views
 * into the caller's bytes, which must outlive the result.
 */
#include "formats/webp/WebpChunks.h"

#include <algorithm>
#include <utility>

#include "formats/webp/WebpErrors.h"

namespace webp::detail {
namespace {

// The smallest container: its form type and one chunk header.
constexpr std::uint64_t kLeastContainerSize = 4 + kChunkHeaderBytes;

std::string Quoted(std::string_view tag) {
    return "'" + std::string(tag) + "'";
}

// Names a tag once however many chunks carry it. The list stores its own strings, so unlike the
// chunks it does not depend on the file's bytes.
void Drop(ChunkWalk& walk, std::string_view tag) {
    if (std::find(walk.Dropped.begin(), walk.Dropped.end(), tag) == walk.Dropped.end()) {
        walk.Dropped.emplace_back(tag);
    }
}

// Keeps the chunk in `slot` unless one of its kind came before.
void KeepFirst(std::optional<Chunk>& slot, Chunk chunk, ChunkWalk& walk) {
    if (slot) {
        Drop(walk, chunk.Tag);
    } else {
        slot = std::move(chunk);
    }
}

void Sort(Chunk chunk, bool first, ChunkWalk& walk) {
    // The view points at the file's bytes, not into `chunk`, so it stays usable after the chunk is
    // moved.
    const std::string_view tag = chunk.Tag;
    // Position matters for two tags: a VP8X that is not first, and an ALPH after the picture, fall
    // through to the last branch and are dropped.
    if (tag == "VP8X" && first) {
        walk.Extended = std::move(chunk);
    } else if (tag == "VP8 " || tag == "VP8L") {
        KeepFirst(walk.Picture, std::move(chunk), walk);
    } else if (tag == "ALPH" && !walk.Picture) {
        KeepFirst(walk.Alpha, std::move(chunk), walk);
    } else if (tag == "ICCP") {
        KeepFirst(walk.Icc, std::move(chunk), walk);
    } else if (tag == "EXIF") {
        KeepFirst(walk.Exif, std::move(chunk), walk);
    } else if (tag == "XMP ") {
        KeepFirst(walk.Xmp, std::move(chunk), walk);
    } else if (tag == "ANIM") {
        walk.AnimationHeader = true;
    } else if (tag == "ANMF") {
        ++walk.Frames;
    } else {
        Drop(walk, tag);
    }
}

}  // namespace

std::uint32_t LittleEndian(std::span<const std::uint8_t> data, std::size_t at, int bytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) {
        value |= std::uint32_t{data[at + static_cast<std::size_t>(i)]} << (8 * i);
    }
    return value;
}

ChunkWalk WalkChunks(std::span<const std::uint8_t> fileStart) {
    ChunkWalk walk;
    // A 64-bit type keeps the sums below from wrapping, even for the largest 32-bit size.
    const std::uint64_t containerSize = LittleEndian(fileStart, 4, 4);
    if (containerSize < kLeastContainerSize) {
        throw EMalformed("The WebP file's RIFF header gives a size of " +
                         std::to_string(containerSize) + " bytes, too small for any chunk.");
    }
    walk.ContainerEnd = 8 + containerSize;
    std::uint64_t at = kRiffHeaderBytes;
    while (at < walk.ContainerEnd) {
        if (at + kChunkHeaderBytes > walk.ContainerEnd) {
            throw EMalformed("The WebP file's RIFF container ends inside a chunk header, at byte " +
                             std::to_string(at) + ".");
        }
        if (at + kChunkHeaderBytes > fileStart.size()) {
            walk.BytesNeeded = static_cast<std::size_t>(at + kChunkHeaderBytes);
            return walk;
        }
        const auto offset = static_cast<std::size_t>(at);
        Chunk chunk;
        chunk.Tag = std::string_view(reinterpret_cast<const char*>(fileStart.data() + offset), 4);
        chunk.Offset = offset;
        chunk.Size = LittleEndian(fileStart, offset + 4, 4);
        // Every payload of odd size is followed by a byte of padding, counted in the container.
        const std::uint64_t end = at + kChunkHeaderBytes + chunk.Size + (chunk.Size & 1);
        // With a chunk at 12 and a payload of 5 bytes, `end` is 12 + 8 + 5 + 1 = 26, so a
        // container that ends at 25 is refused.
        if (end > walk.ContainerEnd) {
            throw EMalformed("The WebP file's chunk " + Quoted(chunk.Tag) + " at byte " +
                             std::to_string(at) + " runs past the end of its RIFF container.");
        }
        const std::size_t payloadStart = offset + kChunkHeaderBytes;
        const std::size_t held = static_cast<std::size_t>(
            std::min<std::uint64_t>(chunk.Size, fileStart.size() - payloadStart));
        chunk.Payload = fileStart.subspan(payloadStart, held);
        // Takes in the padding byte too: a chunk can hold its full payload and still not be whole
        // here.
        const bool whole = end <= fileStart.size();
        // Runs before the test for a cut chunk, so the last chunk is recorded even with part of
        // its payload; Chunk::Whole tells the two apart.
        Sort(std::move(chunk), at == kRiffHeaderBytes, walk);
        if (!whole) {
            // The next chunk's header as well: the walk goes on from there.
            walk.BytesNeeded = static_cast<std::size_t>(
                std::min<std::uint64_t>(end + kChunkHeaderBytes, walk.ContainerEnd));
            return walk;
        }
        at = end;
    }
    // Reached only when the chunks end exactly at the container's end and the bytes hold them all;
    // anything after the container is ignored.
    walk.ReachedEnd = true;
    return walk;
}

}  // namespace webp::detail
