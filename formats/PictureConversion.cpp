#include "formats/PictureConversion.h"

#include <utility>

#include "support/Exceptions.h"

namespace formats {

std::string WhyNotWritten(const PictureFormat& format) {
    if (format.Writes()) {
        return "";
    }
    std::string why = "Torvelle does not write " + std::string(format.Title()) + " files";
    if (const std::string reason = format.WhyNotHeld(PixelShape{}); !reason.empty()) {
        why += ": " + reason;
    }
    return why;
}

std::string WhyNotWritableAs(const StoredPicture& picture, const PictureFormat& format) {
    if (!format.Writes()) {
        return WhyNotWritten(format);
    }
    if (&picture.Format() == &format) {
        return "";
    }
    return format.WhyNotHeld(picture.Shape());
}

std::unique_ptr<StoredPicture> ConvertTo(std::unique_ptr<StoredPicture> picture,
                                         const PictureFormat& format) {
    if (const std::string why = WhyNotWritableAs(*picture, format); !why.empty()) {
        throw EInvalidGraphic("Cannot write the picture as " + std::string(format.Title()) + ": " +
                              why + ".");
    }
    if (&picture->Format() == &format) {
        return picture;
    }
    ExchangePicture exchange = picture->TakeExchange();
    picture.reset();
    return format.FromExchange(std::move(exchange));
}

}  // namespace formats
