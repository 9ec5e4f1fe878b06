/*
 * Converts a BMP picture into the exchange form shared with other formats, and turns exchange
 * samples back into stored BMP values. ShapeOf picks the sample layout and depth for both
 * directions, so samples are read back in the form they were written. ToExchange then fills the
 * samples from palette indices, masked channels or 24-bit colours. ValuesOfSamples goes the other
 * way, with the image supplying the size, masks and palette, and for masked pixels the bits that
 * belong to no channel.
 */
#include <algorithm>
#include <stdexcept>
#include <string>

#include "formats/bmp/BmpFormatParts.h"
#include "formats/bmp/BmpRules.h"
#include "formats/bmp/ChannelShape.h"
#include "support/Exceptions.h"

namespace formats::bmp_entry {
namespace {

using bmp::detail::ChannelShape;

// An absent channel has a mask of 0 and so 0 bits, which never raises the widest.
struct Shapes {
    ChannelShape Red, Green, Blue, Alpha;
    int WidestBits() const { return std::max({Red.Bits, Green.Bits, Blue.Bits, Alpha.Bits}); }
};

Shapes ShapesOf(const bmp::Image& image) {
    return {ChannelShape::Of(image.Masks.Red), ChannelShape::Of(image.Masks.Green),
            ChannelShape::Of(image.Masks.Blue), ChannelShape::Of(image.Masks.Alpha)};
}

bool IsMasked(const bmp::Image& image) {
    return image.BitsPerPixel == 16 || image.BitsPerPixel == 32;
}

// Palette entries are 0x00RRGGBB and go out red first. Each index takes a whole byte, even in
// pictures of 1 or 4 bits per pixel.
void FromPalette(const bmp::Image& image, ExchangePicture& out) {
    for (std::uint32_t rgb : image.Palette) {
        out.Palette.push_back({static_cast<std::uint8_t>(rgb >> 16),
                               static_cast<std::uint8_t>(rgb >> 8),
                               static_cast<std::uint8_t>(rgb)});
    }
    out.Samples.reserve(image.Values.size());
    for (std::uint32_t index : image.Values) {
        out.Samples.push_back(static_cast<std::uint8_t>(index));
    }
}

void FromRgb24(const bmp::Image& image, ExchangePicture& out) {
    out.Samples.reserve(image.Values.size() * 3);
    for (std::uint32_t rgb : image.Values) {
        out.Samples.insert(out.Samples.end(),
                           {static_cast<std::uint8_t>(rgb >> 16),
                            static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb)});
    }
}

// The channel on the 0..65535 scale, rounded to the nearest level as ChannelShape::Widen rounds
// to 0..255.
std::uint32_t Widen16(const ChannelShape& shape, std::uint32_t pixel) {
    // An absent channel has a largest level of 0, which the division below could not take.
    if (shape.Bits == 0) {
        return 0;
    }
    // For a 10-bit channel at level 512 this gives (512 * 65535 + 511) / 1023 = 32800, and level
    // 1023 gives 65535.
    const std::uint64_t level = (pixel & shape.Mask) >> shape.Shift;
    const std::uint64_t largest = shape.Largest();
    return static_cast<std::uint32_t>((level * 65535 + largest / 2) / largest);
}

// A wide sample is two bytes, the high one first; ChannelReader::Next puts them together in the
// same order.
void PutChannel(const ChannelShape& shape, std::uint32_t pixel, bool wide, ExchangePicture& out) {
    if (wide) {
        const std::uint32_t level = Widen16(shape, pixel);
        out.Samples.push_back(static_cast<std::uint8_t>(level >> 8));
        out.Samples.push_back(static_cast<std::uint8_t>(level));
    } else {
        out.Samples.push_back(static_cast<std::uint8_t>(shape.Widen(pixel)));
    }
}

// Needs out.Shape set beforehand. One channel of more than 8 bits makes all of them wide: with
// masks of 10, 10, 10 and 2 bits, an alpha level of 1 becomes the 16-bit sample 21845.
void FromMasks(const bmp::Image& image, ExchangePicture& out) {
    const Shapes shapes = ShapesOf(image);
    const bool hasAlpha = out.Shape.Layout == SampleLayout::Rgba;
    const bool wide = out.Shape.BitDepth > 8;
    out.Samples.reserve(image.Values.size() * static_cast<std::size_t>(BytesPerPixel(out.Shape)));
    for (std::uint32_t pixel : image.Values) {
        PutChannel(shapes.Red, pixel, wide, out);
        PutChannel(shapes.Green, pixel, wide, out);
        PutChannel(shapes.Blue, pixel, wide, out);
        if (hasAlpha) {
            PutChannel(shapes.Alpha, pixel, wide, out);
        }
    }
}

// The channel bits, in place, whose level on the 0..65535 scale Widen16 gives as `level`.
std::uint32_t Narrow16(const ChannelShape& shape, std::uint32_t level) {
    if (shape.Bits == 0) {
        return 0;
    }
    const std::uint64_t largest = shape.Largest();
    // Adding 32767, half the divisor, rounds to the nearest level: 32800 in a 10-bit channel gives
    // (32800 * 1023 + 32767) / 65535 = 512, the level Widen16 started from.
    const std::uint64_t stored = (std::uint64_t{level} * largest + 32767) / 65535;
    return static_cast<std::uint32_t>(stored << shape.Shift) & shape.Mask;
}

// Reads the channels of masked pixels back from their samples, one pixel at a time.
class ChannelReader {
  public:
    ChannelReader(std::span<const std::uint8_t> samples, bool wide)
        : samples_(samples), wide_(wide) {}

    // The bits of the next sample for `shape`; throws unless widening them gives that sample
    // back, as only a sample ToExchange wrote does.
    std::uint32_t Next(const ChannelShape& shape) {
        // The position moves on without a check against the end, so the samples must hold every
        // channel of every pixel, and calls must follow the order red, green, blue, alpha.
        std::uint32_t level = samples_[at_++];
        if (wide_) {
            level = level << 8 | samples_[at_++];
        }
        const std::uint32_t bits = wide_ ? Narrow16(shape, level) : shape.Narrow(level);
        // In a 5-bit channel sample 99 narrows to level 12, which widens to 99 again; sample 100
        // also narrows to 12 and is refused. For an absent channel only a sample of 0 passes.
        if ((wide_ ? Widen16(shape, bits) : shape.Widen(bits)) != level) {
            throw std::invalid_argument("sample " + std::to_string(level) +
                                        " lies between the levels of a BMP channel of " +
                                        std::to_string(shape.Bits) + " bits");
        }
        return bits;
    }

  private:
    std::span<const std::uint8_t> samples_;
    bool wide_;
    // Counts bytes, not samples: a wide sample moves it by two.
    std::size_t at_ = 0;
};

std::vector<std::uint32_t> MaskedValuesOf(const bmp::Image& image, const PixelShape& shape,
                                          std::span<const std::uint8_t> samples) {
    const Shapes shapes = ShapesOf(image);
    const bool hasAlpha = shape.Layout == SampleLayout::Rgba;
    const std::uint32_t channels =
        image.Masks.Red | image.Masks.Green | image.Masks.Blue | (hasAlpha ? image.Masks.Alpha : 0);
    ChannelReader reader(samples, shape.BitDepth > 8);
    std::vector<std::uint32_t> values(image.Values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Bits outside the channels have no sample, so they come from the image's own value at the
        // same position. With 5-5-5 masks the channels cover 0x7FFF, and bit 0x8000 is kept.
        std::uint32_t value = image.Values[i] & ~channels;
        value |= reader.Next(shapes.Red);
        value |= reader.Next(shapes.Green);
        value |= reader.Next(shapes.Blue);
        if (hasAlpha) {
            value |= reader.Next(shapes.Alpha);
        }
        values[i] = value;
    }
    return values;
}

}  // namespace

std::vector<std::uint32_t> ValuesOfSamples(const bmp::Image& image,
                                           std::span<const std::uint8_t> samples) {
    const PixelShape shape = ShapeOf(image);
    // ChannelReader knows only samples of one or two bytes.
    if (shape.BitDepth > 16) {
        throw std::invalid_argument("a BMP channel of " + std::to_string(shape.BitDepth) +
                                    " bits has no samples");
    }
    // Comes before any sample is read, because the loops below index the samples without bounds
    // checks of their own.
    CheckSamples(samples, static_cast<std::uint32_t>(image.Width),
                 static_cast<std::uint32_t>(image.Height), shape, image.Palette.size());
    if (shape.Layout == SampleLayout::Palette) {
        // Builds the vector from the iterator pair, widening each index byte to a 32-bit value.
        return {samples.begin(), samples.end()};
    }
    if (IsMasked(image)) {
        return MaskedValuesOf(image, shape, samples);
    }
    // The reverse of FromRgb24: three bytes a pixel, red first, become 0x00RRGGBB with the top
    // byte zero.
    std::vector<std::uint32_t> values(image.Values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        values[i] = std::uint32_t{samples[3 * i]} << 16 | std::uint32_t{samples[3 * i + 1]} << 8 |
                    samples[3 * i + 2];
    }
    return values;
}

PixelShape ShapeOf(const bmp::Image& image) {
    if (bmp::IsIndexed(image.BitsPerPixel)) {
        return {SampleLayout::Palette, image.BitsPerPixel};
    }
    if (!IsMasked(image)) {
        return {SampleLayout::Rgb, 8};
    }
    const Shapes shapes = ShapesOf(image);
    const int widest = shapes.WidestBits();
    // Channels are widened to the next sample size that holds the widest: 5-6-5 gives 8, 10-10-10
    // gives 16. Above 16 the true width is returned, so that both callers can refuse it and name
    // it in their message.
    return {shapes.Alpha.Bits > 0 ? SampleLayout::Rgba : SampleLayout::Rgb,
            widest <= 8 ? 8 : (widest <= 16 ? 16 : widest)};
}

ExchangePicture ToExchange(bmp::Image image) {
    ExchangePicture out;
    // Set first, since the depth check and the choice of filler below, and FromMasks itself, read
    // it.
    out.Shape = ShapeOf(image);
    if (out.Shape.BitDepth > 16) {
        throw EInvalidGraphic("A channel of the picture has " + std::to_string(out.Shape.BitDepth) +
                              " bits, more than any other format here holds.");
    }
    out.Width = static_cast<std::uint32_t>(image.Width);
    out.Height = static_cast<std::uint32_t>(image.Height);
    // Resolution is set only when both directions are positive; a zero or negative value in either
    // leaves it as constructed.
    if (image.XPelsPerMeter > 0 && image.YPelsPerMeter > 0) {
        out.Resolution = PixelsPerMetre{static_cast<std::uint32_t>(image.XPelsPerMeter),
                                        static_cast<std::uint32_t>(image.YPelsPerMeter)};
    }
    ColourToExchange(image, out);
    if (out.Shape.Layout == SampleLayout::Palette) {
        FromPalette(image, out);
    } else if (IsMasked(image)) {
        FromMasks(image, out);
    } else {
        FromRgb24(image, out);
    }
    return out;
}

}  // namespace formats::bmp_entry
