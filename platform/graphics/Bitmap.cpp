#include <array>
#include <bit>
#include <new>
#include <stdexcept>
#include <utility>

#include "files/FileIo.h"
#include "formats/FormatTable.h"
#include "formats/PictureWithSamples.h"
#include "formats/bmp/BmpErrors.h"
#include "formats/bmp/BmpFormat.h"
#include "formats/bmp/BmpRules.h"
#include "platform/graphics/BitmapState.h"
#include "support/Exceptions.h"

namespace {

// The canvas indexes the pixel values by width and height, so they must agree; its colour
// tables rely on the depth and palette.
void CheckImage(const bmp::Image& image) {
    if (image.Width < 0 || image.Height < 0) {
        throw EInvalidGraphic("Invalid bitmap: negative width or height");
    }
    const auto pixels =
        static_cast<std::uint64_t>(image.Width) * static_cast<std::uint64_t>(image.Height);
    if (image.Values.size() != pixels) {
        throw EInvalidGraphic("Invalid bitmap: the pixel values do not match its size");
    }
    if (pixels == 0) {
        return;
    }
    if (!bmp::IsSupportedDepth(image.BitsPerPixel)) {
        throw EInvalidGraphic("Invalid bitmap: unknown bit depth " +
                              std::to_string(image.BitsPerPixel));
    }
    // Every colour written must have an index the file can store.
    if (!bmp::PaletteFitsDepth(image.Palette.size(), image.BitsPerPixel)) {
        throw EInvalidGraphic("Invalid bitmap: a palette of " +
                              std::to_string(image.Palette.size()) + " entries for " +
                              std::to_string(image.BitsPerPixel) + " bits per pixel");
    }
}

}  // namespace

void TBitmap::State::Replace(bmp::Image newImage) {
    CheckImage(newImage);
    image = std::move(newImage);
    colours = bmp::ColourTranslator(image);
    file.reset();
    source.reset();
    saved = nullptr;
}

TBitmap::TBitmap() : state_(std::make_unique<State>(*this)) {}

TBitmap::TBitmap(bmp::Image image) : TBitmap() {
    state_->Replace(std::move(image));
}

TBitmap::~TBitmap() = default;

void TBitmap::LoadFromFile(const std::string& fileName) {
    bmp::Image image;
    std::shared_ptr<ByteBuffer> file;
    try {
        file = std::make_shared<ByteBuffer>(files::ReadWholeFileUncleared(fileName));
        image = bmp::Decode(file->Bytes());
    } catch (const bmp::Error& error) {
        throw EInvalidGraphic(error.what());
    } catch (const std::bad_alloc&) {
        // A small file may claim a picture of hundreds of millions of pixels (a run-length
        // encoded one can); where memory runs out, that is a file that cannot be loaded.
        throw Exception("Not enough memory to load " + fileName);
    }
    state_->Replace(std::move(image));
    state_->file = std::move(file);
}

void TBitmap::LoadFromFile(const std::string& fileName, const formats::PictureFormat& format) {
    std::shared_ptr<const formats::PictureFile> source;
    SampledBitmap sampled;
    try {
        source = std::make_shared<const formats::PictureFile>(
            formats::ReadPictureFile(fileName, format));
        sampled = BitmapOfSamples(formats::DecodeKeepingFile(*source)->TakeExchange());
    } catch (const Exception&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw Exception("Not enough memory to load " + fileName);
    } catch (const std::exception& error) {
        // The readers' own errors, which know nothing of the window layer's.
        throw EInvalidGraphic(error.what());
    }
    const formats::PictureFormat& saved =
        formats::FormatWrittenFor(*source->Format, source->Headers);
    state_->Replace(std::move(sampled.Image));
    state_->source = std::move(source);
    state_->form = sampled.Form;
    state_->saved = &saved;
}

std::int32_t TBitmap::Width() const {
    return state_->image.Width;
}

std::int32_t TBitmap::Height() const {
    return state_->image.Height;
}

void TBitmap::SaveToFile(const std::string& fileName) const {
    if (state_->image.Values.empty()) {
        throw EInvalidGraphic("Cannot save an empty bitmap");
    }
    std::vector<std::uint8_t> file;
    try {
        if (state_->source) {
            file = formats::EncodeWithSamples(
                *state_->source, SamplesOfBitmap(state_->image, state_->form), *state_->saved);
        } else {
            file = state_->file ? bmp::EncodeLike(state_->image, state_->file->Bytes())
                                : bmp::Encode(state_->image);
        }
    } catch (const bmp::Error& error) {
        throw EInvalidGraphic(error.what());
    }
    files::WriteOutputFile(fileName, file);
}

std::unique_ptr<TGraphic> TBitmap::Clone() const {
    auto clone = std::make_unique<TBitmap>(state_->image);
    clone->state_->file = state_->file;
    clone->state_->source = state_->source;
    clone->state_->form = state_->form;
    clone->state_->saved = state_->saved;
    return clone;
}

const formats::PictureFormat& TBitmap::SavedFormat() const {
    return state_->saved != nullptr ? *state_->saved : formats::BmpFormat();
}

const bmp::Image& TBitmap::Image() const {
    return state_->image;
}

void TBitmap::CopyOpaqueRgb(std::uint32_t* pixels, std::size_t stride) const {
    CopyOpaqueRgbRows(0, state_->image.Height, pixels, stride);
}

void TBitmap::CopyOpaqueRgbRows(std::int32_t firstRow, std::int32_t rows, std::uint32_t* pixels,
                                std::size_t stride) const {
    const bmp::Image& image = state_->image;
    const std::size_t width = static_cast<std::size_t>(image.Width);
    const std::uint32_t* stored = image.Values.data() + static_cast<std::size_t>(firstRow) * width;
    for (std::int32_t y = 0; y < rows; ++y, pixels += stride, stored += width) {
        state_->colours.OpaqueRgbsOf(stored, width, pixels);
    }
}

// Row by row, a short piece of each: the picture is stored by rows, and every piece read uses
// whole cache lines of it while the columns fill side by side.
void TBitmap::ReadColumns(std::int32_t firstColumn, std::int32_t columns,
                          std::span<TColor> colours) const {
    const bmp::Image& image = state_->image;
    const std::size_t width = static_cast<std::size_t>(image.Width);
    const std::size_t height = static_cast<std::size_t>(image.Height);
    const std::size_t count = static_cast<std::size_t>(columns);
    if (firstColumn < 0 || columns < 0 || static_cast<std::size_t>(firstColumn) + count > width ||
        colours.size() < count * height) {
        throw std::out_of_range("no such columns in the bitmap, or no room for their colours");
    }
    const std::uint32_t* stored = image.Values.data() + static_cast<std::size_t>(firstColumn);
    for (std::size_t row = 0; row < height; ++row, stored += width) {
        state_->colours.ColoursOf(stored, count, colours.data() + row, height);
    }
}

TCanvas& TBitmap::Canvas() {
    return state_->canvas;
}

namespace {

// The bits a mask covers.
int MaskBits(std::uint32_t mask) {
    return std::popcount(mask);
}

// Whether every pixel holds the same bits outside its colour channels (alpha, or bits no mask
// covers): the canvas moves colours and keeps those bits where they are, so they must not differ.
bool OtherBitsAlike(const bmp::Image& image) {
    const std::uint32_t others = ~(image.Masks.Red | image.Masks.Green | image.Masks.Blue);
    const std::uint32_t first = image.Values.empty() ? 0 : image.Values.front() & others;
    for (const std::uint32_t value : image.Values) {
        if ((value & others) != first) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string TBitmap::WhyColoursChangeValues() const {
    const bmp::Image& image = state_->image;
    if (image.BitsPerPixel <= 8) {
        // Each value used is checked once: at most 256 of them.
        std::array<bool, 256> used{};
        for (const std::uint32_t value : image.Values) {
            used[value & 0xFF] = true;
        }
        for (std::uint32_t value = 0; value < used.size(); ++value) {
            if (used[value] &&
                state_->colours.ValueFor(state_->colours.ColourOf(value), value) != value) {
                return "This picture's pixels use two palette entries of the same colour, which "
                       "the window cannot tell apart when it saves.";
            }
        }
        return "";
    }
    if (image.BitsPerPixel == 16 || image.BitsPerPixel == 32) {
        const bmp::ChannelMasks& masks = image.Masks;
        if (MaskBits(masks.Red) > 8 || MaskBits(masks.Green) > 8 || MaskBits(masks.Blue) > 8) {
            return "This picture keeps more than 8 bits for a colour, which the window can "
                   "neither show nor save unchanged.";
        }
        if (!OtherBitsAlike(image)) {
            return "This picture keeps transparency or other bits beside its colours, which the "
                   "window cannot move with them.";
        }
    }
    return "";
}
