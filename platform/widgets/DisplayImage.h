#pragma once

#include <QImage>

#include "platform/graphics/Graphics.h"
#include "support/TColor.h"

// The opaque Qt pixel that shows a TColor (0x00BBGGRR).
inline QRgb RgbOfColor(TColor colour) {
    return 0xFF000000u | SwapRedAndBlue(colour);
}

// A Qt copy (RGB32) of what a bitmap shows; empty for an empty bitmap. Throws EOutOfMemory when
// the copy cannot be allocated.
QImage DisplayImageOf(const TBitmap& bitmap);
