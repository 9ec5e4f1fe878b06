#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/FileBytes.h"

// The WebP fixtures of tests/data/webp, and WebP files taken apart and put together again chunk by
// chunk, for the tests that patch them.
namespace webp_files {

using Bytes = std::vector<std::uint8_t>;

inline const std::filesystem::path kData = TORVELLE_TEST_DATA "/webp";

inline Bytes Fixture(const std::string& name) {
    return ReadBytes(kData / name);
}

struct Chunk {
    std::string Tag;
    Bytes Payload;
};

inline std::uint32_t Le32(const Bytes& bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 |
           std::uint32_t{bytes[at + 2]} << 16 | std::uint32_t{bytes[at + 3]} << 24;
}

inline void PutLe32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// The chunks of a well-formed file, in order.
inline std::vector<Chunk> ChunksOf(const Bytes& file) {
    std::vector<Chunk> chunks;
    for (std::size_t at = 12; at + 8 <= file.size();) {
        const std::uint32_t size = Le32(file, at + 4);
        const auto start = file.begin() + static_cast<std::ptrdiff_t>(at + 8);
        chunks.push_back({std::string(file.begin() + static_cast<std::ptrdiff_t>(at),
                                      file.begin() + static_cast<std::ptrdiff_t>(at + 4)),
                          Bytes(start, start + size)});
        at += 8 + size + (size & 1);
    }
    return chunks;
}

// A file of these chunks, each with its size and padding, in a container of the right size.
inline Bytes Assemble(const std::vector<Chunk>& chunks) {
    Bytes file = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P'};
    for (const Chunk& chunk : chunks) {
        file.insert(file.end(), chunk.Tag.begin(), chunk.Tag.end());
        file.resize(file.size() + 4);
        PutLe32(file, file.size() - 4, static_cast<std::uint32_t>(chunk.Payload.size()));
        file.insert(file.end(), chunk.Payload.begin(), chunk.Payload.end());
        if (chunk.Payload.size() % 2 != 0) {
            file.push_back(0);
        }
    }
    PutLe32(file, 4, static_cast<std::uint32_t>(file.size() - 8));
    return file;
}

}  // namespace webp_files
