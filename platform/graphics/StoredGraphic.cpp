#include "files/FileIo.h"
#include "platform/graphics/Graphics.h"
#include "support/Exceptions.h"

void TStoredGraphic::Keep(std::vector<std::uint8_t> bytes, std::int32_t width,
                          std::int32_t height) {
    width_ = width;
    height_ = height;
    bytes_ = std::move(bytes);
}

void TStoredGraphic::SaveToFile(const std::string& fileName) const {
    if (bytes_.empty()) {
        throw EInvalidGraphic("Cannot save an empty picture");
    }
    files::WriteOutputFile(fileName, bytes_);
}
