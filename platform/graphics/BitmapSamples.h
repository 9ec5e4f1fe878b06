#pragma once

#include <cstdint>
#include <vector>

#include "formats/ExchangePicture.h"
#include "formats/bmp/BmpImage.h"

// A picture of any format of the table on a bitmap's canvas: its samples become stored values
// whose colours the canvas moves, and the values give back the same samples for saving. It works
// on the exchange form alone, so every format shows and saves the same way.

// What the samples hold beside the values: their shape, and the alpha every pixel shares.
struct SampleForm {
    formats::PixelShape Shape;
    std::uint8_t Alpha = 255;
};

struct SampledBitmap {
    bmp::Image Image;
    SampleForm Form;
};

// The bitmap whose values are `picture`'s samples: palette indices with the palette's colours,
// gray levels with a palette of the grays, RGB as 24-bit values; a transparency tied to a palette
// entry, a gray level or a colour moves with it. Throws EColoursLoseValues for samples of more
// than 8 bits and for an alpha channel that is not the same for every pixel.
SampledBitmap BitmapOfSamples(const formats::ExchangePicture& picture);

// The samples, laid out as ExchangePicture::Samples, of the values the canvas has left in
// `image`.
std::vector<std::uint8_t> SamplesOfBitmap(const bmp::Image& image, const SampleForm& form);
