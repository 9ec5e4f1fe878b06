#include <utility>

#include "files/FileIo.h"
#include "files/FileNames.h"
#include "formats/bmp/BmpErrors.h"
#include "platform/graphics/Graphics.h"
#include "support/Exceptions.h"

namespace {

template <typename Kind>
std::unique_ptr<TGraphic> Load(const std::string& fileName) {
    auto graphic = std::make_unique<Kind>();
    graphic->LoadFromFile(fileName);
    return graphic;
}

std::unique_ptr<TGraphic> LoadByExtension(const std::string& fileName) {
    const std::string extension = files::LowerCaseExtension(fileName);
    if (extension == "bmp") {
        return Load<TBitmap>(fileName);
    }
    if (extension == "ico") {
        return Load<TIcon>(fileName);
    }
    if (extension == "wmf" || extension == "emf") {
        return Load<TMetafile>(fileName);
    }
    throw EInvalidGraphic("Unknown picture file extension (." + extension + ")");
}

}  // namespace

std::optional<PictureSize> TPicture::SizeFromHeaders(const std::string& fileName) {
    if (files::LowerCaseExtension(fileName) != "bmp") {
        return std::nullopt;
    }
    const std::vector<std::uint8_t> start = files::ReadFileStart(fileName, bmp::kHeadersBytes);
    try {
        const bmp::HeaderSummary headers = bmp::ReadHeaders(start);
        return PictureSize{headers.Width, headers.Height};
    } catch (const bmp::Error& error) {
        throw EInvalidGraphic(error.what());
    }
}

TPicture::TPicture() = default;

TPicture::~TPicture() = default;

void TPicture::LoadFromFile(const std::string& fileName) {
    graphic_ = LoadByExtension(fileName);
    if (OnChange) {
        OnChange();
    }
}

void TPicture::Assign(const TPicture& other) {
    graphic_ = other.graphic_ ? other.graphic_->Clone() : nullptr;
    if (OnChange) {
        OnChange();
    }
}

void TPicture::TakeFrom(TPicture& other) {
    if (&other == this) {
        return;
    }
    std::unique_ptr<TGraphic> taken = std::move(other.graphic_);
    if (other.OnChange) {
        other.OnChange();
    }
    graphic_ = std::move(taken);
    if (OnChange) {
        OnChange();
    }
}

std::int32_t TPicture::Width() const {
    return graphic_ ? graphic_->Width() : 0;
}

std::int32_t TPicture::Height() const {
    return graphic_ ? graphic_->Height() : 0;
}

TGraphic* TPicture::Graphic() const {
    return graphic_.get();
}

void TPicture::SaveToFile(const std::string& fileName) const {
    if (graphic_) {
        graphic_->SaveToFile(fileName);
    }
}

TCanvas& TPicture::Canvas() {
    return Bitmap().Canvas();
}

TBitmap& TPicture::Bitmap() {
    auto* bitmap = dynamic_cast<TBitmap*>(graphic_.get());
    if (bitmap == nullptr) {
        throw EInvalidOperation("Can only modify an image if it contains a bitmap");
    }
    return *bitmap;
}
