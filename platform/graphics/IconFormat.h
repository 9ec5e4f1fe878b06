#pragma once

#include <cstdint>
#include <span>

#include "platform/graphics/PictureSize.h"

// Checks an icon file's directory (reserved word 0, type 1, at least one entry, every entry's
// image inside the file) and gives the size of its first image. Throws EInvalidGraphic otherwise.
PictureSize MeasureIcon(std::span<const std::uint8_t> file);
