/*
 * Converts rows between the packed form and the picture's bytes, with one path each for 8 bits, 16
 * bits and narrower samples. The narrow path keeps a sample within one byte, so it needs a width
 * that divides 8: 1, 2 or 4.
 */
#include "formats/tiff/TiffSamples.h"

#include <cstring>

namespace tif::detail {

std::size_t PackedRowBytes(std::uint64_t samples, int bits) {
    return static_cast<std::size_t>((samples * static_cast<std::uint64_t>(bits) + 7) / 8);
}

void UnpackSamples(const std::uint8_t* row, std::size_t count, int bits, std::uint8_t* out,
                   std::size_t step) {
    if (bits == 8) {
        for (std::size_t i = 0; i < count; ++i) {
            out[i * step] = row[i];
        }
        return;
    }
    if (bits == 16) {
        for (std::size_t i = 0; i < count; ++i) {
            std::uint16_t sample = 0;
            // Copying through memcpy puts no alignment demand on the row and reads the sample in
            // machine order; the shifts then write the high byte first on any machine.
            std::memcpy(&sample, row + 2 * i, 2);
            out[i * step] = static_cast<std::uint8_t>(sample >> 8);
            out[i * step + 1] = static_cast<std::uint8_t>(sample);
        }
        return;
    }
    const auto shift = static_cast<std::size_t>(bits);
    const unsigned mask = (1u << bits) - 1;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t bit = i * shift;
        const unsigned byte = row[bit / 8];
        // Counts from the high bit: with 2 bits, sample 1 starts at bit 2, so the byte moves right
        // by 8 - 2 - 2 = 4.
        out[i * step] = static_cast<std::uint8_t>(byte >> (8 - shift - bit % 8) & mask);
    }
}

void PackSamples(const std::uint8_t* in, std::size_t count, int bits, std::uint8_t* row) {
    if (bits == 8) {
        std::memcpy(row, in, count);
        return;
    }
    if (bits == 16) {
        for (std::size_t i = 0; i < count; ++i) {
            const auto sample = static_cast<std::uint16_t>(in[2 * i] << 8 | in[2 * i + 1]);
            std::memcpy(row + 2 * i, &sample, 2);
        }
        return;
    }
    const auto shift = static_cast<std::size_t>(bits);
    const unsigned mask = (1u << bits) - 1;
    // The loop only ORs bits in, so old contents must go first; this also leaves the unused bits
    // of the last byte zero.
    std::memset(row, 0, PackedRowBytes(count, bits));
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t bit = i * shift;
        row[bit / 8] =
            static_cast<std::uint8_t>(row[bit / 8] | (in[i] & mask) << (8 - shift - bit % 8));
    }
}

}  // namespace tif::detail
