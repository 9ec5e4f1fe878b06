#include "files/FileIo.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/MetafileFormat.h"

void TMetafile::LoadFromFile(const std::string& fileName) {
    std::vector<std::uint8_t> bytes = files::ReadWholeFile(fileName);
    const PictureSize size = MeasureMetafile(bytes);
    Keep(std::move(bytes), size.Width, size.Height);
}

std::unique_ptr<TGraphic> TMetafile::Clone() const {
    return std::make_unique<TMetafile>(*this);
}
