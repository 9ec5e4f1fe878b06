#pragma once

#include "formats/bmp/BmpImage.h"
#include "formats/bmp/ColourTranslator.h"
#include "platform/graphics/Graphics.h"

// What a TBitmap holds. It stays at one address for the bitmap's life, so its canvas (and the
// handlers hooked to it) survive loading another file into the bitmap.
struct TBitmap::State {
    explicit State(TBitmap& owner) : colours(image), canvas(owner) {}

    // Throws EInvalidGraphic, changing nothing, unless the image's pixels match its size.
    void Replace(bmp::Image newImage);

    bmp::Image image;
    bmp::ColourTranslator colours;
    TCanvas canvas;
};
