/*
 * Reads a WebP file's size, coding and alpha from its first chunks, and refuses what the program
 * does not take before a pixel is decoded. HeadersBytesOf tells a caller how much of the file to
 * hold; ReadHeaders then judges those bytes through ReadLayout. ReadLayout walks the chunks,
 * checks the canvas, turns animations away, and only then reads the picture's own header. That
 * order decides which message a file with several faults gets.
 */
#include <algorithm>
#include <iterator>
#include <optional>
#include <string>

#include "formats/webp/WebpChunks.h"
#include "formats/webp/WebpErrors.h"
#include "formats/webp/WebpHeaders.h"
#include "formats/webp/WebpImage.h"

namespace webp {
namespace {

// The bytes of a VP8 key frame's header (its tag, start code and sizes) and of a VP8L header
// (signature, sizes, alpha and version): all the picture's own header that the size needs.
constexpr std::size_t kLossyHeaderBytes = 10;
// One signature byte and 32 packed bits. The lossy count above is 3 bytes of tag, 3 of start code
// and 2 for each side.
constexpr std::size_t kLosslessHeaderBytes = 5;
constexpr std::uint8_t kLosslessSignature = 0x2F;
// The extended header: flags, three reserved bytes, then each side less one in three bytes.
constexpr std::uint32_t kExtendedBytes = 10;

std::string Number(std::uint64_t value) {
    return std::to_string(value);
}

std::string Size(std::uint64_t width, std::uint64_t height) {
    return Number(width) + " x " + Number(height);
}

std::size_t PictureHeaderBytes(const detail::Chunk& picture) {
    return picture.Tag == "VP8L" ? kLosslessHeaderBytes : kLossyHeaderBytes;
}

// A VP8 frame tag (key frame, profile, shown, first partition's size), the start code and the
// 14-bit sides, whose two top bits ask for upscaling, which the library leaves to the viewer.
detail::PictureHeader LossyHeaderOf(std::span<const std::uint8_t> payload) {
    const std::uint32_t tag = detail::LittleEndian(payload, 0, 3);
    // A clear lowest bit marks a key frame.
    if ((tag & 1) != 0) {
        throw EMalformed("The WebP file's lossy picture (VP8) does not start with a key frame.");
    }
    // Bits 1 to 3 are the profile, at most 3, and bit 4 says the frame is shown. A first byte of
    // 0x10 passes as profile 0, shown; 0x18 gives profile 4 and is refused.
    if (((tag >> 1) & 7) > 3 || ((tag >> 4) & 1) == 0) {
        throw EMalformed(
            "The WebP file's lossy picture (VP8) has a frame header that makes no "
            "sense.");
    }
    if (payload[3] != 0x9D || payload[4] != 0x01 || payload[5] != 0x2A) {
        throw EMalformed("The WebP file's lossy picture (VP8) has no start code.");
    }
    detail::PictureHeader header;
    // The mask drops the upscaling bits: 0x4190 becomes 0x0190, a width of 400. A side of 0 is
    // possible here and is caught in PictureHeaderOf.
    header.Width = detail::LittleEndian(payload, 6, 2) & 0x3FFF;
    header.Height = detail::LittleEndian(payload, 8, 2) & 0x3FFF;
    return header;
}

// The signature, then each side less one in 14 bits, the alpha flag and a 3-bit version, 0.
detail::PictureHeader LosslessHeaderOf(std::span<const std::uint8_t> payload) {
    if (payload[0] != kLosslessSignature) {
        throw EMalformed("The WebP file's lossless picture (VP8L) has no signature.");
    }
    // From the lowest bit up: 14 bits of width, 14 of height, one of alpha, three of version. A
    // 400 x 300 picture stores 399 and 299, so these sides run from 1 to 16384.
    const std::uint32_t bits = detail::LittleEndian(payload, 1, 4);
    if ((bits >> 29) != 0) {
        throw EMalformed("The WebP file's lossless picture (VP8L) is of version " +
                         Number(bits >> 29) + "; version 0 is the only one.");
    }
    detail::PictureHeader header;
    header.Lossless = true;
    header.Width = (bits & 0x3FFF) + 1;
    header.Height = ((bits >> 14) & 0x3FFF) + 1;
    header.SaysAlpha = ((bits >> 28) & 1) != 0;
    return header;
}

detail::PictureHeader PictureHeaderOf(const detail::Chunk& picture) {
    const std::size_t needed = PictureHeaderBytes(picture);
    // Size is what the chunk declares, Payload what is at hand. A chunk declared too short is
    // damaged however much of the file is read; one merely cut off is truncated. Both tests must
    // come before the parsers, which index the payload unchecked.
    if (picture.Size < needed) {
        throw EMalformed("The WebP file's picture chunk '" + std::string(picture.Tag) +
                         "' is too short to hold its header.");
    }
    if (picture.Payload.size() < needed) {
        throw ETruncated("The WebP file ends inside its picture's header.");
    }
    const detail::PictureHeader header =
        picture.Tag == "VP8L" ? LosslessHeaderOf(picture.Payload) : LossyHeaderOf(picture.Payload);
    if (header.Width == 0 || header.Height == 0) {
        throw EMalformed("The WebP file's picture header gives a size of " +
                         Size(header.Width, header.Height) + " pixels.");
    }
    return header;
}

void CheckCap(std::uint64_t width, std::uint64_t height, std::uint64_t maxPixels) {
    // Multiplied in 64 bits: canvas sides reach 2^24, so the product reaches 2^48, which would
    // overflow 32. A picture of exactly maxPixels passes.
    if (width * height > maxPixels) {
        throw EUnsupported("The WebP file claims " + Size(width, height) +
                           " pixels, more than this program accepts (" + Number(maxPixels) + ").");
    }
}

// The canvas of an extended file, refused at once when over the cap: the picture's own header may
// lie further on.
detail::Canvas CanvasOf(const detail::Chunk& extended, std::uint64_t maxPixels) {
    if (extended.Size != kExtendedBytes) {
        throw EMalformed("The WebP file's extended header (VP8X) has " + Number(extended.Size) +
                         " bytes instead of " + Number(kExtendedBytes) + ".");
    }
    if (!extended.Whole()) {
        throw ETruncated("The WebP file ends inside its extended header (VP8X).");
    }
    detail::Canvas canvas;
    canvas.Flags = extended.Payload[0];
    // The flags take byte 0 and the reserved bytes 1 to 3, so the width starts at byte 4 and the
    // height at 7. Bytes 8F 01 00 read as 399, a side of 400.
    canvas.Width = std::uint64_t{detail::LittleEndian(extended.Payload, 4, 3)} + 1;
    canvas.Height = std::uint64_t{detail::LittleEndian(extended.Payload, 7, 3)} + 1;
    CheckCap(canvas.Width, canvas.Height, maxPixels);
    return canvas;
}

bool IsAnimation(const detail::ChunkWalk& walk, const detail::Canvas* canvas) {
    // The canvas is null for a file without an extended header; such a file can still show itself
    // an animation by its chunks.
    const bool flagged = canvas != nullptr && (canvas->Flags & detail::kAnimationFlag) != 0;
    return flagged || walk.AnimationHeader || walk.Frames > 0;
}

// The library decodes still pictures only; another reader would show the first frame alone.
void RefuseAnimation(const detail::ChunkWalk& walk, const detail::Canvas* canvas) {
    if (IsAnimation(walk, canvas)) {
        // The count covers the frames walked, so a file with the flag but no frames is called an
        // animation of 0 frames.
        throw EUnsupported("The WebP file is an animation of " + Number(walk.Frames) +
                           (walk.Frames == 1 ? " frame" : " frames") +
                           "; Torvelle takes still pictures only.");
    }
}

}  // namespace

bool HasWebpSignature(std::span<const std::uint8_t> fileStart) {
    constexpr std::uint8_t kRiff[] = {'R', 'I', 'F', 'F'};
    constexpr std::uint8_t kWebp[] = {'W', 'E', 'B', 'P'};
    // The length is tested first, since the comparisons read up to byte 11. Bytes 4 to 7, the RIFF
    // size, are not judged here.
    return fileStart.size() >= detail::kRiffHeaderBytes &&
           std::equal(std::begin(kRiff), std::end(kRiff), fileStart.begin()) &&
           std::equal(std::begin(kWebp), std::end(kWebp), fileStart.begin() + 8);
}

std::size_t HeadersBytesOf(std::span<const std::uint8_t> fileStart) {
    if (!HasWebpSignature(fileStart)) {
        return fileStart.size();
    }
    try {
        const detail::ChunkWalk walk = detail::WalkChunks(fileStart);
        // Reads the flag directly instead of through CanvasOf, which needs a cap and would throw
        // for an oversized canvas. Whole() comes before the payload is touched.
        const bool flagged = walk.Extended && walk.Extended->Whole() &&
                             (walk.Extended->Payload[0] & detail::kAnimationFlag) != 0;
        if (flagged || walk.AnimationHeader || walk.Frames > 0) {
            return static_cast<std::size_t>(walk.ContainerEnd);  // every frame, to count them
        }
        if (walk.Picture) {
            // Offset is where the chunk's own header begins: a lossy picture chunk at 12 needs 12
            // + 8 + 10 = 30 bytes.
            return walk.Picture->Offset + detail::kChunkHeaderBytes +
                   PictureHeaderBytes(*walk.Picture);
        }
        // Once the walk has reached the container's end without a picture, more bytes would not
        // help, so the present count is returned.
        return walk.ReachedEnd ? fileStart.size() : walk.BytesNeeded;
    } catch (const Error&) {
        return fileStart.size();  // ReadHeaders refuses these bytes as they are
    }
}

HeaderSummary ReadHeaders(std::span<const std::uint8_t> fileStart, std::uint64_t maxPixels) {
    return detail::ReadLayout(fileStart, maxPixels).Summary;
}

namespace detail {

Layout ReadLayout(std::span<const std::uint8_t> fileStart, std::uint64_t maxPixels) {
    if (!HasWebpSignature(fileStart)) {
        throw EMalformed(
            "This is not a WebP file: it does not start with a RIFF header of form "
            "WEBP.");
    }
    Layout layout;
    layout.Walk = WalkChunks(fileStart);
    const ChunkWalk& walk = layout.Walk;
    std::optional<Canvas> canvas;
    if (walk.Extended) {
        // Checks the canvas against the cap as well, so an oversized extended file is refused even
        // when the picture's header is not yet at hand.
        canvas = CanvasOf(*walk.Extended, maxPixels);
    }
    // Comes before the search for a picture: an animation keeps its pictures inside frame chunks
    // and would otherwise be reported as holding none.
    RefuseAnimation(walk, canvas ? &*canvas : nullptr);
    if (!walk.Picture) {
        // Reaching the end tells a file that has no picture from one that stops before it.
        if (walk.ReachedEnd) {
            throw EMalformed("The WebP file holds no picture: it has no VP8 or VP8L chunk.");
        }
        throw ETruncated("The WebP file ends before its picture's header.");
    }
    const PictureHeader picture = PictureHeaderOf(*walk.Picture);
    if (canvas && (canvas->Width != picture.Width || canvas->Height != picture.Height)) {
        throw EMalformed("The WebP file's picture is " + Size(picture.Width, picture.Height) +
                         " pixels, but its canvas (VP8X) is " +
                         Size(canvas->Width, canvas->Height) + ".");
    }
    // Needed for files without a canvas, whose size has met no cap so far.
    CheckCap(picture.Width, picture.Height, maxPixels);
    HeaderSummary& summary = layout.Summary;
    summary.Width = picture.Width;
    summary.Height = picture.Height;
    summary.Lossless = picture.Lossless;
    summary.Extended = canvas.has_value();
    // Any one of the three signs is enough, even when the others say there is no alpha.
    summary.SaysAlpha = picture.SaysAlpha || walk.Alpha.has_value() ||
                        (canvas && (canvas->Flags & kAlphaFlag) != 0);
    return layout;
}

}  // namespace detail
}  // namespace webp
