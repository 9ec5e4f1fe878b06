#include "files/FileIo.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/IconFormat.h"

void TIcon::LoadFromFile(const std::string& fileName) {
    std::vector<std::uint8_t> bytes = files::ReadWholeFile(fileName);
    const PictureSize size = MeasureIcon(bytes);
    Keep(std::move(bytes), size.Width, size.Height);
}

std::unique_ptr<TGraphic> TIcon::Clone() const {
    return std::make_unique<TIcon>(*this);
}
