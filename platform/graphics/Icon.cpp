#include "Exceptions.h"
#include "FileIo.h"
#include "Graphics.h"
#include "IconFormat.h"

void TIcon::LoadFromFile(const std::string& fileName) {
    std::vector<std::uint8_t> bytes = ReadWholeFile(fileName);
    const PictureSize size = MeasureIcon(bytes);
    width_ = size.Width;
    height_ = size.Height;
    bytes_ = std::move(bytes);
}

// An icon is never changed, so its own bytes are the file to write.
void TIcon::SaveToFile(const std::string& fileName) const {
    if (bytes_.empty()) {
        throw EInvalidGraphic("Cannot save an empty icon");
    }
    WriteFileAtomically(fileName, bytes_);
}

std::unique_ptr<TGraphic> TIcon::Clone() const {
    return std::make_unique<TIcon>(*this);
}
