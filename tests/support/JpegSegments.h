#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// Marker segments added to a JPEG file another program wrote, for what no writer makes on
// request: megabytes of metadata before the frame header, an EXIF block of one's own, an ICC
// profile split in an order of one's own.
namespace jpeg_segments {

using Bytes = std::vector<std::uint8_t>;

// A marker segment: 0xFF, the marker, the length (which counts itself) and the payload.
inline Bytes Segment(std::uint8_t marker, const Bytes& payload) {
    if (payload.size() > 65533) {
        throw std::invalid_argument("a segment holds at most 65533 bytes");
    }
    const std::size_t length = payload.size() + 2;
    Bytes segment(2 + length);
    segment[0] = 0xFF;
    segment[1] = marker;
    segment[2] = static_cast<std::uint8_t>(length >> 8);
    segment[3] = static_cast<std::uint8_t>(length & 0xFF);
    std::copy(payload.begin(), payload.end(), segment.begin() + 4);
    return segment;
}

inline Bytes Text(const std::string& text) {
    return {text.begin(), text.end()};
}

// `file` with `segments` right after its start-of-image marker.
inline Bytes AfterStart(Bytes file, const Bytes& segments) {
    file.insert(file.begin() + 2, segments.begin(), segments.end());
    return file;
}

// The offset of the frame header's marker (SOF0 to SOF15, but for DHT, JPG and DAC among them),
// walking the segments from the start.
inline std::size_t FrameOffset(const Bytes& file) {
    std::size_t at = 2;
    while (at + 4 <= file.size()) {
        const std::uint8_t marker = file[at + 1];
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
            marker != 0xCC) {
            return at;
        }
        at += 2 + (std::size_t{file[at + 2]} << 8 | file[at + 3]);
    }
    throw std::invalid_argument("no frame header");
}

// `file` with `segments` right before its frame header.
inline Bytes BeforeFrame(Bytes file, const Bytes& segments) {
    const auto at = static_cast<std::ptrdiff_t>(FrameOffset(file));
    file.insert(file.begin() + at, segments.begin(), segments.end());
    return file;
}

// `count` APP9 segments of `payloadBytes` bytes each: metadata no reader looks into.
inline Bytes Filler(int count, std::size_t payloadBytes) {
    Bytes all;
    for (int i = 0; i < count; ++i) {
        const Bytes segment = Segment(0xE9, Bytes(payloadBytes, static_cast<std::uint8_t>(i)));
        all.insert(all.end(), segment.begin(), segment.end());
    }
    return all;
}

}  // namespace jpeg_segments
