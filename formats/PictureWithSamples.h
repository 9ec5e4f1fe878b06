#pragma once

#include <cstdint>
#include <vector>

#include "formats/PictureFile.h"
#include "formats/PictureFormat.h"

namespace formats {

// The file of `format` for the picture of `file` with `samples` for its pixels, laid out as its
// decoded picture's TakeExchange gives them: decoded again, given the samples
// (StoredPicture::TakeSamples), converted when `format` is another (ConvertTo) and encoded. So
// pixels moved by another road than StoredPicture::Move (the window moves colours) are written
// as the command line writes a decoded picture moved there. Throws the reader's errors named
// after the file, EInvalidGraphic when `format` cannot hold the picture, std::invalid_argument
// for samples of another picture, and the writer's errors.
std::vector<std::uint8_t> EncodeWithSamples(const PictureFile& file,
                                            std::vector<std::uint8_t> samples,
                                            const PictureFormat& format);

}  // namespace formats
