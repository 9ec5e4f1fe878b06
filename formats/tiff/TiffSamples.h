#pragma once

#include <cstddef>
#include <cstdint>

// Rows of samples as the TIFF library gives and takes them (packed from the first byte's high bit
// up, each row starting on a byte; 16-bit samples in the machine's byte order) against the
// picture's own (a byte for each sample up to 8 bits, two big-endian bytes for 16 bits).
namespace tif::detail {

// The bytes a row of `samples` samples of `bits` bits takes in the library's form.
std::size_t PackedRowBytes(std::uint64_t samples, int bits);

// Puts `count` samples of `bits` bits from the library's `row` into the picture: the first at
// `out`, each next one `step` bytes on (the bytes of a pixel when the planes lie apart).
void UnpackSamples(const std::uint8_t* row, std::size_t count, int bits, std::uint8_t* out,
                   std::size_t step);

// The opposite: `count` samples of the picture's, one after the other from `in`, into `row`.
void PackSamples(const std::uint8_t* in, std::size_t count, int bits, std::uint8_t* row);

}  // namespace tif::detail
