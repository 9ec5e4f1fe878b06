#pragma once

#include <cstdint>
#include <span>
#include <vector>

// Rows of pixels narrower than a byte, as the file packs them (leftmost pixel in the highest
// bits, each row starting on a byte), against one byte per pixel as Image::Pixels holds them.
namespace png::detail {

// `pixels` holds `height` packed rows at its start and has room for one byte per pixel: each
// pixel's value takes its byte, in place. Throws std::invalid_argument when it has another size.
void UnpackRowsInPlace(std::vector<std::uint8_t>& pixels, std::uint32_t width, std::uint32_t height,
                       std::uint8_t bitDepth);

// `pixels` holds one byte per pixel, each below 2^bitDepth; the result has packed rows.
std::vector<std::uint8_t> PackRows(std::span<const std::uint8_t> pixels, std::uint32_t width,
                                   std::uint32_t height, std::uint8_t bitDepth);

}  // namespace png::detail
