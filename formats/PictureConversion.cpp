/*
 * Judges whether a picture fits a format and carries it there through the exchange form,
 * collecting a sentence for each thing lost. The check runs before the picture is taken apart, so
 * a refusal comes before any conversion work. A picture already in the target format, told by
 * comparing addresses, skips the exchange and is handed back itself.
 */
#include "formats/PictureConversion.h"

#include <utility>

#include "support/Exceptions.h"

namespace formats {
namespace {

// With What "the PNG's tEXt chunk", Several false and the title "BMP" this gives "the PNG's tEXt
// chunk: BMP has no place for it"; a non-empty Instead follows after "; ".
std::string Sentence(const LeftOut& left, const PictureFormat& target) {
    std::string sentence = left.What + ": " + std::string(target.Title()) + " has no place for " +
                           (left.Several ? "them" : "it");
    if (!left.Instead.empty()) {
        sentence += "; " + left.Instead;
    }
    return sentence;
}

}  // namespace

std::string WhyNotWritten(const PictureFormat& format) {
    if (format.Writes()) {
        return "";
    }
    std::string why = "Torvelle does not write " + std::string(format.Title()) + " files";
    // The default shape is only a filler: an unwritten format gives its reason whatever the shape.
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

Conversion ConvertTo(std::unique_ptr<StoredPicture> picture, const PictureFormat& format) {
    if (const std::string why = WhyNotWritableAs(*picture, format); !why.empty()) {
        throw EInvalidGraphic("Cannot write the picture as " + std::string(format.Title()) + ": " +
                              why + ".");
    }
    if (&picture->Format() == &format) {
        // Taken before the return, whose braces are evaluated left to right and would already have
        // emptied the pointer.
        std::vector<std::string> losses = picture->LeftOutOfItsFormat();
        return {std::move(picture), std::move(losses)};
    }
    const std::string_view from = picture->Format().Title();
    ExchangePicture exchange = picture->TakeExchange();
    // Lets the old picture go before the new one is built, so both are not held at once.
    picture.reset();
    Conversion converted;
    for (const LeftOut& left : exchange.LeftBehind) {
        converted.Losses.push_back(Sentence(left, format));
    }
    // Must come before FromExchange, which takes the exchange form away.
    for (std::string& loss : format.LeftOutOf(exchange, from)) {
        converted.Losses.push_back(std::move(loss));
    }
    converted.Picture = format.FromExchange(std::move(exchange));
    return converted;
}

}  // namespace formats
