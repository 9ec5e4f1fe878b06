#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/permutation/ShearPermutation.h"
#include "formats/ExchangePicture.h"
#include "formats/PictureFormat.h"

namespace formats {

// A decoded picture as its format stores it (a BMP's depth, palette and masks, a PNG's colour
// type, depth and chunks) behind one face: each format's entry keeps its own kind, so moving the
// pixels and writing the picture back in its own format changes nothing else.
class StoredPicture {
  public:
    virtual ~StoredPicture() = default;

    virtual const PictureFormat& Format() const = 0;
    virtual std::uint32_t Width() const = 0;
    virtual std::uint32_t Height() const = 0;

    // Moves every pixel of the square picture as `permutation` says. Throws
    // std::invalid_argument when the picture is not of the permutation's side.
    // `threads` share the work; the result is the same for any number.
    virtual void Move(const engine::ShearPermutation& permutation, unsigned threads) = 0;
    // The file of the picture in its own format, `threads` sharing the work where the format
    // allows; the file is the same for any number. Throws the writer's errors.
    virtual std::vector<std::uint8_t> Encode(unsigned threads = 1) const = 0;

    // How the pixels would look in the exchange form: what another format judges before taking
    // the picture.
    virtual PixelShape Shape() const = 0;
    // The picture in the exchange form, without a pixel changed; its pixels are taken, and the
    // picture is left empty. Throws EInvalidGraphic for a shape the exchange form cannot hold.
    virtual ExchangePicture TakeExchange() = 0;
    // What of the file the picture was read from a file of the same format written from it
    // leaves out, each a sentence for the user (Conversion::Losses); empty for a format that
    // writes back everything it reads.
    virtual std::vector<std::string> LeftOutOfItsFormat() const { return {}; }
    // Gives the picture `samples` for its pixels, laid out as TakeExchange would give them for
    // its Shape(), and keeps everything else it holds (depth, palette, transparency, chunks,
    // headers), so that Encode writes them as the picture's own format writes its pixels: for
    // pixels moved by another road than Move (the window moves colours). Throws
    // std::invalid_argument, changing nothing, for samples that are not those of a picture of its
    // size and shape (CheckSamples) or that its pixels cannot hold exactly.
    virtual void TakeSamples(std::vector<std::uint8_t> samples) = 0;
};

}  // namespace formats
