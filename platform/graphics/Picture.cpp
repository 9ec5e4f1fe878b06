/*
 * Chooses how to load a picture from its file name's extension and manages the one graphic a
 * TPicture holds. LoadByExtension tries BMP first, then the stored kinds, then the format table,
 * and throws when none matches. SizeFromHeaders makes the same choice but yields a size without
 * building a graphic. Loading, assigning and taking replace graphic_ first and call OnChange
 * afterwards, so a handler sees the new content.
 */
#include <algorithm>
#include <array>
#include <utility>

#include "files/FileIo.h"
#include "files/FileNames.h"
#include "formats/FormatTable.h"
#include "formats/PictureFile.h"
#include "formats/bmp/BmpErrors.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/PictureKinds.h"
#include "support/Exceptions.h"

namespace {

// Instantiated per graphic class, so that its address can serve as a StoredKind's Load pointer.
template <typename Kind>
std::unique_ptr<TGraphic> Load(const std::string& fileName) {
    auto graphic = std::make_unique<Kind>();
    graphic->LoadFromFile(fileName);
    return graphic;
}

std::unique_ptr<TGraphic> LoadBitmap(const std::string& fileName,
                                     const formats::PictureFormat& format) {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->LoadFromFile(fileName, format);
    return bitmap;
}

constexpr std::string_view kIconExtensions[] = {"ico"};
constexpr std::string_view kMetafileExtensions[] = {"wmf", "emf"};

// Compares exactly, so the extension must come in lower case and without its dot. The result
// points into the static table of StoredKinds and stays valid.
const StoredKind* StoredKindOf(const std::string& extension) {
    for (const StoredKind& kind : StoredKinds()) {
        if (std::find(kind.Extensions.begin(), kind.Extensions.end(), extension) !=
            kind.Extensions.end()) {
            return &kind;
        }
    }
    return nullptr;
}

// A BMP file keeps the bitmap's own road, which writes back every byte of the file but the
// pixels; every other format of the table is a bitmap too, through the format's entry.
std::unique_ptr<TGraphic> LoadByExtension(const std::string& fileName) {
    const std::string extension = files::LowerCaseExtension(fileName);
    if (extension == "bmp") {
        return Load<TBitmap>(fileName);
    }
    if (const StoredKind* kind = StoredKindOf(extension)) {
        return kind->Load(fileName);
    }
    if (const formats::PictureFormat* format = formats::FormatOfExtension(fileName)) {
        return LoadBitmap(fileName, *format);
    }
    throw EInvalidGraphic("Unknown picture file extension (." + extension + ")");
}

std::optional<PictureSize> BmpSizeFromHeaders(const std::string& fileName) {
    const std::vector<std::uint8_t> start = files::ReadFileStart(fileName, bmp::kHeadersBytes);
    // Codec errors are rethrown as EInvalidGraphic, the type this file also throws for an unknown
    // extension.
    try {
        const bmp::HeaderSummary headers = bmp::ReadHeaders(start);
        return PictureSize{headers.Width, headers.Height};
    } catch (const bmp::Error& error) {
        throw EInvalidGraphic(error.what());
    }
}

}  // namespace

std::span<const StoredKind> StoredKinds() {
    // Built once, on the first call; later calls return a span over the same array.
    static const auto kinds = std::to_array<StoredKind>({
        {"Icons", kIconExtensions, Load<TIcon>},
        {"Metafiles", kMetafileExtensions, Load<TMetafile>},
    });
    return kinds;
}

std::optional<PictureSize> TPicture::SizeFromHeaders(const std::string& fileName) {
    const std::string extension = files::LowerCaseExtension(fileName);
    if (extension == "bmp") {
        return BmpSizeFromHeaders(fileName);
    }
    const formats::PictureFormat* format = formats::FormatOfExtension(fileName);
    // No size is given for stored kinds or unknown extensions; the caller gets nullopt rather than
    // an exception.
    if (format == nullptr || StoredKindOf(extension) != nullptr) {
        return std::nullopt;
    }
    // Every reader caps the pixels far below what would overflow a side.
    const formats::PictureSize size = formats::SizeOf(fileName, *format);
    return PictureSize{static_cast<std::int32_t>(size.Width),
                       static_cast<std::int32_t>(size.Height)};
}

TPicture::TPicture() = default;

TPicture::~TPicture() = default;

void TPicture::LoadFromFile(const std::string& fileName) {
    // The new graphic is complete before the old one is released. If loading throws, the picture
    // keeps its content and OnChange is not called.
    graphic_ = LoadByExtension(fileName);
    if (OnChange) {
        OnChange();
    }
}

void TPicture::Assign(const TPicture& other) {
    // The clone is made before the old graphic goes, so assigning a picture to itself works. An
    // empty source empties this picture.
    graphic_ = other.graphic_ ? other.graphic_->Clone() : nullptr;
    if (OnChange) {
        OnChange();
    }
}

void TPicture::TakeFrom(TPicture& other) {
    // Without this test, taking from itself would call OnChange twice, the first time with the
    // picture empty.
    if (&other == this) {
        return;
    }
    // Held in a local so that the other picture is already empty when its handler runs, while this
    // one still has its old graphic.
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
    // An empty picture writes no file and reports no error.
    if (graphic_) {
        graphic_->SaveToFile(fileName);
    }
}

TCanvas& TPicture::Canvas() {
    return Bitmap().Canvas();
}

TBitmap& TPicture::Bitmap() {
    // The cast gives null for an empty picture as well as for an icon or metafile, so all of them
    // throw below.
    auto* bitmap = dynamic_cast<TBitmap*>(graphic_.get());
    if (bitmap == nullptr) {
        throw EInvalidOperation("Can only modify an image if it contains a bitmap");
    }
    return *bitmap;
}
