#pragma once

#include <cstdint>
#include <span>

#include "platform/graphics/PictureSize.h"

// Metafiles are measured at the screen's 96 pixels per inch.
constexpr std::int64_t MetafilePixelsPerInch = 96;

// Checks a placeable Windows metafile (WMF) or an enhanced metafile (EMF) and gives its size in
// pixels. A WMF is sized by its bounding box and units per inch; an EMF by its frame, which is
// kept in hundredths of a millimetre and so does not depend on the device it was made on (its
// bounds are in that device's pixels). Throws EInvalidGraphic for anything else.
PictureSize MeasureMetafile(std::span<const std::uint8_t> file);
