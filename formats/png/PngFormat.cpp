/*
 * Plugs the PNG codec into the program's general picture interfaces. PngEntry recognises a file,
 * reads its headers and makes a PngPicture, either by decoding or from an exchange picture; the
 * PngPicture then owns the image that is moved, encoded or handed on. The entry holds no state of
 * its own, so one shared instance serves all callers. Parsed headers travel from ReadHeaders to
 * Decode inside PictureHeaders.
 */
#include "formats/png/PngFormat.h"

#include <any>
#include <stdexcept>
#include <utility>

#include "formats/PictureMove.h"
#include "formats/StoredPicture.h"
#include "formats/png/PngErrors.h"
#include "formats/png/PngFormatParts.h"
#include "formats/png/PngImage.h"

namespace formats {
namespace {

constexpr std::string_view kExtensions[] = {"png"};

// Colour type, depth, the chunks that describe colours, size and text, and one sample group per
// pixel.
class PngPicture final : public StoredPicture {
  public:
    explicit PngPicture(png::Image image) : image_(std::move(image)) {}

    const PictureFormat& Format() const override { return PngFormat(); }
    std::uint32_t Width() const override { return image_.Width; }
    std::uint32_t Height() const override { return image_.Height; }
    void Move(const engine::ShearPermutation& permutation, unsigned threads) override {
        // Changes the pixels of the held image itself, so a later Encode writes the moved picture.
        MovePixels(image_, permutation, threads);
    }
    std::vector<std::uint8_t> Encode(unsigned threads) const override {
        return png::Encode(image_, threads);
    }
    PixelShape Shape() const override { return png_entry::ShapeOf(image_); }
    ExchangePicture TakeExchange() override {
        // The image is moved out and an empty one put in its place, so the picture is spent: size
        // and shape asked for afterwards are those of a default image.
        return png_entry::ToExchange(std::exchange(image_, png::Image{}));
    }
    // The exchange form's samples are PNG's own pixels.
    void TakeSamples(std::vector<std::uint8_t> samples) override {
        // Checked against the current size, shape and palette before the old pixels are replaced,
        // so a throw here leaves the picture as it was.
        CheckSamples(samples, image_.Width, image_.Height, Shape(), image_.Palette.size());
        image_.Pixels = std::move(samples);
    }

  private:
    // The picture's whole state. Shape is worked out from it on every call, so there is no second
    // copy to keep in step.
    png::Image image_;
};

class PngEntry final : public PictureFormat {
  public:
    std::string_view Name() const override { return "png"; }
    std::string_view Title() const override { return "PNG"; }
    std::span<const std::string_view> Extensions() const override { return kExtensions; }

    std::size_t HeadersBytes() const override { return png::kHeadersBytes; }
    bool Sniff(std::span<const std::uint8_t> fileStart) const override {
        return png::HasPngSignature(fileStart);
    }
    PictureHeaders ReadHeaders(std::span<const std::uint8_t> fileStart) const override {
        const png::HeaderSummary summary = png::ReadHeaders(fileStart);
        // The false says that the rows are not plain, which keeps callers off RoadThroughRows. The
        // summary goes along so that Decode need not parse the headers again.
        return {summary.Width, summary.Height, false, summary};
    }
    std::unique_ptr<StoredPicture> Decode(std::span<const std::uint8_t> file,
                                          const PictureHeaders& headers) const override {
        // The headers must come from this entry's ReadHeaders: with anything else inside, the cast
        // throws std::bad_any_cast.
        const auto& summary = std::any_cast<const png::HeaderSummary&>(headers.Parsed);
        return std::make_unique<PngPicture>(png::Decode(file, summary));
    }
    // Deflated rows cannot move as they lie in the file: ReadHeaders never says PlainRows.
    std::unique_ptr<PictureRoad> RoadThroughRows(ByteBuffer /*file*/,
                                                 const PictureHeaders& /*headers*/) const override {
        throw std::logic_error("a PNG file has no plain rows to move");
    }

    void RethrowWithPrefix(const std::exception& error, const std::string& prefix) const override {
        // The derived class is tested first. EUnwritable is also an Error, so in the other order
        // it would be rethrown as the plainer kind and handlers for it would miss it.
        if (dynamic_cast<const png::EUnwritable*>(&error) != nullptr) {
            throw png::EUnwritable(prefix + error.what());
        }
        // An exception of neither kind falls through and the function returns, so the caller has
        // to deal with it.
        if (dynamic_cast<const png::Error*>(&error) != nullptr) {
            throw png::Error(prefix + error.what());
        }
    }

    bool Writes() const override { return true; }
    std::string WhyNotHeld(const PixelShape& shape) const override {
        return png_entry::WhyNotHeld(shape);
    }
    std::unique_ptr<StoredPicture> FromExchange(ExchangePicture picture) const override {
        // Throws EInvalidGraphic for a shape that WhyNotHeld gives a reason against, so asking
        // that first avoids the exception.
        return std::make_unique<PngPicture>(png_entry::FromExchange(std::move(picture)));
    }
    std::vector<std::string> LeftOutOf(const ExchangePicture& picture,
                                       std::string_view from) const override {
        return png_entry::LeftOutOf(picture, from);
    }
};

}  // namespace

const PictureFormat& PngFormat() {
    // Built on the first call, which the language makes safe across threads, and the same object
    // ever after, so the reference can be kept.
    static const PngEntry entry;
    return entry;
}

}  // namespace formats
