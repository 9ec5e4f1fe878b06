#include "formats/PictureConversion.h"

#include "support/Exceptions.h"

std::string WhyNotWritableAs(const StoredPicture& picture, PictureFormat format) {
    if (FormatOf(picture) == format) {
        return "";
    }
    return format == PictureFormat::Bmp ? WhyNotBmp(std::get<png::Image>(picture))
                                        : WhyNotPng(std::get<bmp::Image>(picture));
}

std::vector<std::uint8_t> EncodeAs(const StoredPicture& picture, PictureFormat format) {
    if (const auto* bitmap = std::get_if<bmp::Image>(&picture)) {
        return format == PictureFormat::Bmp ? bmp::Encode(*bitmap) : png::Encode(BmpToPng(*bitmap));
    }
    const auto& portable = std::get<png::Image>(picture);
    return format == PictureFormat::Png ? png::Encode(portable) : bmp::Encode(PngToBmp(portable));
}
