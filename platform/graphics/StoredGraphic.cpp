/*
 * Keeps a graphic as its file's unchanged bytes plus a measured size, and saves by writing those
 * bytes back.
 */
#include "files/FileIo.h"
#include "platform/graphics/Graphics.h"
#include "support/Exceptions.h"

void TStoredGraphic::LoadMeasured(const std::string& fileName,
                                  PictureSize (*measure)(std::span<const std::uint8_t> file)) {
    std::vector<std::uint8_t> bytes = files::ReadWholeFile(fileName);
    // Measuring comes before any member changes, so a throwing `measure` leaves the earlier
    // graphic intact.
    const PictureSize size = measure(bytes);
    width_ = size.Width;
    height_ = size.Height;
    bytes_ = std::move(bytes);
}

void TStoredGraphic::SaveToFile(const std::string& fileName) const {
    if (bytes_.empty()) {
        throw EInvalidGraphic("Cannot save an empty picture");
    }
    files::WriteOutputFile(fileName, bytes_);
}
