#include "Exceptions.h"
#include "FileIo.h"
#include "Graphics.h"
#include "MetafileFormat.h"

void TMetafile::LoadFromFile(const std::string& fileName) {
    std::vector<std::uint8_t> bytes = ReadWholeFile(fileName);
    const PictureSize size = MeasureMetafile(bytes);
    width_ = size.Width;
    height_ = size.Height;
    bytes_ = std::move(bytes);
}

// A metafile is never changed, so its own bytes are the file to write.
void TMetafile::SaveToFile(const std::string& fileName) const {
    if (bytes_.empty()) {
        throw EInvalidGraphic("Cannot save an empty metafile");
    }
    WriteFileAtomically(fileName, bytes_);
}

std::unique_ptr<TGraphic> TMetafile::Clone() const {
    return std::make_unique<TMetafile>(*this);
}
