#pragma once

#include <memory>

#include "formats/PictureFile.h"
#include "formats/bmp/BmpImage.h"
#include "formats/bmp/ColourTranslator.h"
#include "platform/graphics/BitmapSamples.h"
#include "platform/graphics/Graphics.h"
#include "support/ByteBuffer.h"

// What a TBitmap holds. It stays at one address for the bitmap's life, so its canvas (and the
// handlers hooked to it) survive loading another file into the bitmap.
struct TBitmap::State {
    explicit State(TBitmap& owner) : colours(image), canvas(owner) {}

    // Throws EInvalidGraphic, changing nothing, unless the image's pixels match its size. The
    // image comes from no file then.
    void Replace(bmp::Image newImage);

    bmp::Image image;
    // The file the image was loaded from: saving writes it back with only the pixels changed, so
    // its headers, colour space, profile and layout survive. Shared by clones, never changed.
    std::shared_ptr<const ByteBuffer> file;
    // For a picture of another format, the file it was loaded from (shared by clones, never
    // changed): saving decodes it again and gives it the moved samples, so everything but the
    // pixels is written as the command line writes it. Null for a BMP file.
    std::shared_ptr<const formats::PictureFile> source;
    SampleForm form;
    const formats::PictureFormat* saved = nullptr;  // for a picture of another format
    bmp::ColourTranslator colours;
    TCanvas canvas;
};
