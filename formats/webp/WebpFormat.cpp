/*
 * Fits the WebP codec to the interface that the program's picture formats share. A stateless entry
 * recognises a file, reads its headers and decodes it, and the resulting picture object owns the
 * image until it is encoded or handed over. The header summary travels from ReadHeaders to Decode
 * inside PictureHeaders, so the two calls belong together and in that order. Pictures from other
 * formats enter through FromExchange and end in the same kind of object.
 */
#include "formats/webp/WebpFormat.h"

#include <any>
#include <stdexcept>
#include <utility>

#include "formats/PictureMove.h"
#include "formats/StoredPicture.h"
#include "formats/webp/WebpErrors.h"
#include "formats/webp/WebpFormatParts.h"
#include "formats/webp/WebpImage.h"

namespace formats {
namespace {

constexpr std::string_view kExtensions[] = {"webp"};

// 8-bit RGB or RGBA, with the profile and metadata the file gave; written back lossless.
class WebpPicture final : public StoredPicture {
  public:
    explicit WebpPicture(webp::Image image) : image_(std::move(image)) {}

    const PictureFormat& Format() const override { return WebpFormat(); }
    std::uint32_t Width() const override { return image_.Width; }
    std::uint32_t Height() const override { return image_.Height; }
    void Move(const engine::ShearPermutation& permutation, unsigned threads) override {
        MovePixels(image_, permutation, threads);
    }
    // Takes the thread count for the interface's sake; the codec's Encode has no use for it.
    std::vector<std::uint8_t> Encode(unsigned /*threads*/) const override {
        return webp::Encode(image_);
    }
    PixelShape Shape() const override { return webp_entry::ShapeOf(image_); }
    ExchangePicture TakeExchange() override {
        // Hands the pixels over without a copy and leaves an empty image, so the picture reports 0
        // x 0 from then on.
        return webp_entry::ToExchange(std::exchange(image_, webp::Image{}));
    }
    void TakeSamples(std::vector<std::uint8_t> samples) override {
        // Checked before the assignment, so samples refused with an exception leave the old pixels
        // in place. The profile and metadata stay as they were.
        CheckSamples(samples, image_.Width, image_.Height, Shape(), 0);
        image_.Pixels = std::move(samples);
    }

  private:
    webp::Image image_;
};

class WebpEntry final : public PictureFormat {
  public:
    std::string_view Name() const override { return "webp"; }
    std::string_view Title() const override { return "WebP"; }
    std::span<const std::string_view> Extensions() const override { return kExtensions; }

    std::size_t HeadersBytes() const override { return webp::kHeadersBytes; }
    std::size_t HeadersBytesOf(std::span<const std::uint8_t> fileStart) const override {
        return webp::HeadersBytesOf(fileStart);
    }
    bool Sniff(std::span<const std::uint8_t> fileStart) const override {
        return webp::HasWebpSignature(fileStart);
    }
    PictureHeaders ReadHeaders(std::span<const std::uint8_t> fileStart) const override {
        // No cap is passed, so the default kMaxPicturePixels applies here.
        const webp::HeaderSummary summary = webp::ReadHeaders(fileStart);
        PictureHeaders headers{summary.Width, summary.Height, false, summary};
        headers.StoredLossily = !summary.Lossless;
        return headers;
    }
    std::unique_ptr<StoredPicture> Decode(std::span<const std::uint8_t> file,
                                          const PictureHeaders& headers) const override {
        // Parsed must hold the summary stored by this entry's ReadHeaders; any other type makes
        // the cast throw std::bad_any_cast.
        const auto& summary = std::any_cast<const webp::HeaderSummary&>(headers.Parsed);
        return std::make_unique<WebpPicture>(webp::Decode(file, summary));
    }
    // Compressed pixels cannot move as they lie in the file: ReadHeaders never says PlainRows.
    std::unique_ptr<PictureRoad> RoadThroughRows(ByteBuffer /*file*/,
                                                 const PictureHeaders& /*headers*/) const override {
        throw std::logic_error("a WebP file has no plain rows to move");
    }

    void RethrowWithPrefix(const std::exception& error, const std::string& prefix) const override {
        // The codec's function throws the exception being handled, so `error` has to be that one.
        // For an error of another family this simply returns and the caller goes on.
        if (dynamic_cast<const webp::Error*>(&error) != nullptr) {
            webp::RethrowWithPrefix(prefix);
        }
    }

    bool Writes() const override { return true; }
    std::string WhyNotHeld(const PixelShape& shape) const override {
        return webp_entry::WhyNotHeld(shape);
    }
    std::unique_ptr<StoredPicture> FromExchange(ExchangePicture picture) const override {
        return std::make_unique<WebpPicture>(webp_entry::FromExchange(std::move(picture)));
    }
    std::vector<std::string> LeftOutOf(const ExchangePicture& picture,
                                       std::string_view from) const override {
        return webp_entry::LeftOutOf(picture, from);
    }
};

}  // namespace

const PictureFormat& WebpFormat() {
    // Built on the first call, safely even when threads race for it, and kept until the program
    // ends, so the reference may be stored.
    static const WebpEntry entry;
    return entry;
}

}  // namespace formats
