#pragma once

#include <memory>
#include <string>
#include <vector>

#include "formats/PictureFormat.h"
#include "formats/StoredPicture.h"

// Writing a picture in another format, only where no pixel changes on the way. Every conversion
// goes through the exchange form (ExchangePicture.h): the picture's format gives it up, the
// target takes it.
namespace formats {

// Why the program does not write `format` at all ("Torvelle does not write JPEG files: <why>"),
// or "" when it does: known from the format alone, before any file is read.
std::string WhyNotWritten(const PictureFormat& format);

// Why `picture` cannot be written as `format` without changing a pixel, or "" when it can: a
// check that costs nothing, made before the long part of a job.
std::string WhyNotWritableAs(const StoredPicture& picture, const PictureFormat& format);

struct Conversion {
    std::unique_ptr<StoredPicture> Picture;
    // What the conversion leaves out that the picture said (text, a colour space the target
    // cannot hold beside another, ...): each a sentence for the user, with no capital and no full
    // stop ("the PNG's tEXt chunk: BMP has no place for it"). Empty when nothing is lost. A
    // picture that stays in its format may lose what its format's writer does not write back
    // (StoredPicture::LeftOutOfItsFormat).
    std::vector<std::string> Losses;
};

// The picture in `format`, itself when it is in that format already; a converted picture's own
// pixels are let go on the way. Throws EInvalidGraphic ("Cannot write the picture as PNG: <why>.")
// when WhyNotWritableAs gives a reason.
Conversion ConvertTo(std::unique_ptr<StoredPicture> picture, const PictureFormat& format);

}  // namespace formats
