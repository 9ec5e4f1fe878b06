#pragma once

#include <QImage>

#include "platform/graphics/Graphics.h"
#include "support/TColor.h"

// The opaque Qt pixel that shows a TColor (0x00BBGGRR).
inline QRgb RgbOfColor(TColor colour) {
    return 0xFF000000u | SwapRedAndBlue(colour);
}

// Room (RGB32) for a Qt copy of what a bitmap shows, its pixels not written yet; empty for an
// empty bitmap. Throws EOutOfMemory when it cannot be allocated.
QImage NewDisplayImageFor(const TBitmap& bitmap);
