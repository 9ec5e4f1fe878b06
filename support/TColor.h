#pragma once

#include <cstdint>

// A 32-bit colour as the picture's canvas reads and writes it. The engine copies colours from one
// place to another and never looks inside them; the window layer uses this very type.
using TColor = std::uint32_t;
