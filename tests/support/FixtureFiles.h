#pragma once

#include <cstdint>
#include <vector>

#include "support/LittleEndian.h"
#include "tests/support/ByteWriter.h"

// Small icon and metafile files built byte by byte, so each test shows the field it is about.

struct IconEntry {
    std::uint8_t width = 16;
    std::uint8_t height = 16;
    std::uint32_t imageBytes = 40;
};

// An icon file with one image per entry, each image's data following the directory in order
// (the data is zeros: an icon is only measured, never drawn).
inline std::vector<std::uint8_t> IconFile(const std::vector<IconEntry>& entries) {
    ByteWriter file;
    file.U16(0).U16(1).U16(static_cast<std::uint16_t>(entries.size()));
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(entries.size());
    for (const IconEntry& entry : entries) {
        file.U8(entry.width).U8(entry.height).U8(0).U8(0).U16(1).U16(32);
        file.U32(entry.imageBytes).U32(offset);
        offset += entry.imageBytes;
    }
    std::uint32_t data = 0;
    for (const IconEntry& entry : entries) {
        data += entry.imageBytes;
    }
    return file.Zeros(data).Bytes();
}

struct WmfBox {
    std::int16_t left = 0;
    std::int16_t top = 0;
    std::int16_t right = 1440;
    std::int16_t bottom = 720;
    std::uint16_t unitsPerInch = 1440;
};

// A placeable metafile: the placeable header (with its checksum), the standard header and the
// end-of-file record.
inline std::vector<std::uint8_t> WmfFile(const WmfBox& box) {
    ByteWriter header;
    header.U32(0x9AC6CDD7).U16(0).I16(box.left).I16(box.top).I16(box.right).I16(box.bottom);
    header.U16(box.unitsPerInch).U32(0);
    const std::vector<std::uint8_t> words = header.Bytes();
    std::uint16_t checksum = 0;
    for (std::size_t at = 0; at < words.size(); at += 2) {
        checksum ^= little_endian::U16(words, at);
    }
    header.U16(checksum);
    // Standard header: disk metafile, 9 words, version 3, 12 words in all, no objects.
    header.U16(2).U16(9).U16(0x0300).U32(12).U16(0).U32(3).U16(0);
    header.U32(3).U16(0);  // end-of-file record
    return header.Bytes();
}

struct EmfRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

// An enhanced metafile: its header record and the end-of-file record.
inline std::vector<std::uint8_t> EmfFile(const EmfRect& bounds, const EmfRect& frame) {
    ByteWriter file;
    file.U32(1).U32(88);
    file.I32(bounds.left).I32(bounds.top).I32(bounds.right).I32(bounds.bottom);
    file.I32(frame.left).I32(frame.top).I32(frame.right).I32(frame.bottom);
    file.U32(0x464D4520).U32(0x10000).U32(88 + 20).U32(2).U16(1).U16(0);
    file.U32(0).U32(0).U32(0);                    // description, palette entries
    file.I32(1920).I32(1080).I32(508).I32(286);   // reference device in pixels and millimetres
    file.U32(14).U32(20).U32(0).U32(16).U32(20);  // end-of-file record
    return file.Bytes();
}
