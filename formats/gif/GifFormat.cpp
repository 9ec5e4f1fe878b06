/*
 * Connects the GIF codec to the program's picture formats. The entry holds no state: it hands
 * header reading, decoding and conversion on to the codec and exchange functions, and wraps an
 * image it gets from them in a picture object that owns it. That object moves the pixels in
 * memory, encodes them again or gives them up for exchange. Headers are read first, since decoding
 * takes its summary from them.
 */
#include "formats/gif/GifFormat.h"

#include <any>
#include <stdexcept>
#include <utility>

#include "formats/PictureMove.h"
#include "formats/StoredPicture.h"
#include "formats/gif/GifErrors.h"
#include "formats/gif/GifFormatParts.h"
#include "formats/gif/GifImage.h"

namespace formats {
namespace {

constexpr std::string_view kExtensions[] = {"gif"};

// The colour indices of the picture, with its screen, tables and extensions as read.
class GifPicture final : public StoredPicture {
  public:
    explicit GifPicture(gif::Image image) : image_(std::move(image)) {}

    const PictureFormat& Format() const override { return GifFormat(); }
    std::uint32_t Width() const override { return image_.Width; }
    std::uint32_t Height() const override { return image_.Height; }
    void Move(const engine::ShearPermutation& permutation, unsigned threads) override {
        MovePixels(image_, permutation, threads);
    }
    std::vector<std::uint8_t> Encode(unsigned /*threads*/) const override {
        return gif::Encode(image_);
    }
    PixelShape Shape() const override { return gif_entry::ShapeOf(image_); }
    ExchangePicture TakeExchange() override {
        // The image is swapped for an empty one, so the pixels are handed over without a copy.
        // This object is left 0 x 0 and without pixels, so nothing useful can be encoded from it
        // afterwards.
        return gif_entry::ToExchange(std::exchange(image_, gif::Image{}));
    }
    void TakeSamples(std::vector<std::uint8_t> samples) override {
        // The check gets the picture's size, shape and table length and runs before the old pixels
        // are replaced: if it throws, the picture stays as it was.
        CheckSamples(samples, image_.Width, image_.Height, Shape(),
                     gif::ColourTable(image_).size());
        image_.Pixels = std::move(samples);
    }

  private:
    gif::Image image_;
};

class GifEntry final : public PictureFormat {
  public:
    std::string_view Name() const override { return "gif"; }
    std::string_view Title() const override { return "GIF"; }
    std::span<const std::string_view> Extensions() const override { return kExtensions; }

    std::size_t HeadersBytes() const override { return gif::kHeadersBytes; }
    std::size_t HeadersBytesOf(std::span<const std::uint8_t> fileStart) const override {
        return gif::HeadersBytesOf(fileStart);
    }
    bool Sniff(std::span<const std::uint8_t> fileStart) const override {
        return gif::HasGifSignature(fileStart);
    }
    PictureHeaders ReadHeaders(std::span<const std::uint8_t> fileStart) const override {
        const gif::HeaderSummary summary = gif::ReadHeaders(fileStart);
        // The summary travels inside the returned headers, and Decode takes it out again.
        return {summary.Width, summary.Height, false, summary};
    }
    std::unique_ptr<StoredPicture> Decode(std::span<const std::uint8_t> file,
                                          const PictureHeaders& headers) const override {
        // Works only with headers that this entry's ReadHeaders filled: any_cast throws
        // std::bad_any_cast when Parsed holds another type.
        const auto& summary = std::any_cast<const gif::HeaderSummary&>(headers.Parsed);
        return std::make_unique<GifPicture>(gif::Decode(file, summary));
    }
    // LZW-compressed rows cannot move as they lie in the file: ReadHeaders never says PlainRows.
    std::unique_ptr<PictureRoad> RoadThroughRows(ByteBuffer /*file*/,
                                                 const PictureHeaders& /*headers*/) const override {
        throw std::logic_error("a GIF file has no plain rows to move");
    }

    void RethrowWithPrefix(const std::exception& error, const std::string& prefix) const override {
        // For an exception that is not the codec's, such as std::bad_alloc, this returns and
        // leaves the caller to deal with it. For a codec error it does not return. As the codec
        // rethrows the exception being handled, the call must come from inside the catch block
        // that caught the error.
        if (dynamic_cast<const gif::Error*>(&error) != nullptr) {
            gif::RethrowWithPrefix(prefix);
        }
    }

    bool Writes() const override { return true; }
    std::string WhyNotHeld(const PixelShape& shape) const override {
        return gif_entry::WhyNotHeld(shape);
    }
    std::unique_ptr<StoredPicture> FromExchange(ExchangePicture picture) const override {
        return std::make_unique<GifPicture>(gif_entry::FromExchange(std::move(picture)));
    }
    std::vector<std::string> LeftOutOf(const ExchangePicture& picture,
                                       std::string_view from) const override {
        return gif_entry::LeftOutOf(picture, from);
    }
};

}  // namespace

const PictureFormat& GifFormat() {
    // Built on the first call, and once even when several threads call together, so static
    // initialisers elsewhere can use it. GifPicture names this same object as its format.
    static const GifEntry entry;
    return entry;
}

}  // namespace formats
