#pragma once

#include <cstdint>

// A 32-bit colour as the picture's canvas reads and writes it. The engine copies colours from one
// place to another and never looks inside them; the window layer uses this very type.
using TColor = std::uint32_t;

// TColor keeps red in the low byte (0x00BBGGRR); files and Qt keep it in the high one
// (0x00RRGGBB). The same swap turns either into the other.
constexpr std::uint32_t SwapRedAndBlue(std::uint32_t colour) {
    return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}
