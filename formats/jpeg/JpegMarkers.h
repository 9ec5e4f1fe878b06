#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

// The marker segments of a JPEG file up to its frame header, walked in the bytes given without
// the JPEG library: they tell the size, the process and the orientation before anything is
// decoded, and how far into the file the frame header lies.
namespace jpeg::detail {

// A marker segment: its marker code and its payload, the bytes after its length field.
struct Segment {
    std::uint8_t Marker = 0;
    std::span<const std::uint8_t> Payload;
};

struct MarkerWalk {
    // The frame header (an SOF marker's segment), when the bytes reach its end.
    std::optional<Segment> Frame;
    // The first APP1 segment that holds EXIF, before the frame header.
    std::optional<Segment> Exif;
    // Without the frame header: how many bytes from the file's start the walk needs to go on.
    std::size_t BytesNeeded = 0;
};

// Whether `marker` starts a frame header (SOF0 to SOF15, which share their codes with DHT, JPG
// and DAC).
bool IsFrameMarker(std::uint8_t marker);

// Walks the segments that follow the start-of-image marker (which `fileStart` must begin with)
// up to the frame header, or as far as the bytes go. Throws EMalformed for bytes between segments
// that are no marker, a scan or an end of image before the frame header, and a segment length
// shorter than its own field.
MarkerWalk WalkToFrame(std::span<const std::uint8_t> fileStart);

// The EXIF orientation (1 to 8) in an APP1 payload that starts "Exif\0\0"; 1 when its TIFF
// structure holds none in IFD0, holds one out of range, or cannot be read within the payload:
// viewers show such a picture as it is stored.
int OrientationOf(std::span<const std::uint8_t> exifPayload);

}  // namespace jpeg::detail
