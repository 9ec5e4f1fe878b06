#include "formats/jpeg/JpegFormat.h"

#include <any>
#include <stdexcept>
#include <utility>

#include "formats/PictureMove.h"
#include "formats/StoredPicture.h"
#include "formats/jpeg/JpegErrors.h"
#include "formats/jpeg/JpegFormatParts.h"
#include "formats/jpeg/JpegImage.h"
#include "support/Exceptions.h"

namespace formats {
namespace {

constexpr std::string_view kExtensions[] = {"jpg", "jpeg", "jpe"};

// 8-bit gray or RGB, upright, with the profile and density the file gave.
class JpegPicture final : public StoredPicture {
  public:
    explicit JpegPicture(jpeg::Image image) : image_(std::move(image)) {}

    const PictureFormat& Format() const override { return JpegFormat(); }
    std::uint32_t Width() const override { return image_.Width; }
    std::uint32_t Height() const override { return image_.Height; }
    void Move(const engine::ShearPermutation& permutation, unsigned threads) override {
        MovePixels(image_, permutation, threads);
    }
    // A JPEG picture is written only once converted (PictureConversion refuses JPEG as a
    // target), so nothing asks it for a file of its own.
    std::vector<std::uint8_t> Encode(unsigned /*threads*/) const override {
        throw std::logic_error("Torvelle does not write JPEG files");
    }
    PixelShape Shape() const override { return jpeg_entry::ShapeOf(image_); }
    ExchangePicture TakeExchange() override {
        return jpeg_entry::ToExchange(std::exchange(image_, jpeg::Image{}));
    }
    // The exchange form's samples are the decoded pixels as they are.
    void TakeSamples(std::vector<std::uint8_t> samples) override {
        CheckSamples(samples, image_.Width, image_.Height, Shape(), 0);
        image_.Pixels = std::move(samples);
    }

  private:
    jpeg::Image image_;
};

class JpegEntry final : public PictureFormat {
  public:
    std::string_view Name() const override { return "jpeg"; }
    std::string_view Title() const override { return "JPEG"; }
    std::span<const std::string_view> Extensions() const override { return kExtensions; }

    std::size_t HeadersBytes() const override { return jpeg::kHeadersBytes; }
    std::size_t HeadersBytesOf(std::span<const std::uint8_t> fileStart) const override {
        return jpeg::HeadersBytesOf(fileStart);
    }
    bool Sniff(std::span<const std::uint8_t> fileStart) const override {
        return jpeg::HasJpegSignature(fileStart);
    }
    PictureHeaders ReadHeaders(std::span<const std::uint8_t> fileStart) const override {
        const jpeg::HeaderSummary summary = jpeg::ReadHeaders(fileStart);
        return {summary.Width, summary.Height, false, summary};
    }
    std::unique_ptr<StoredPicture> Decode(std::span<const std::uint8_t> file,
                                          const PictureHeaders& headers) const override {
        const auto& summary = std::any_cast<const jpeg::HeaderSummary&>(headers.Parsed);
        return std::make_unique<JpegPicture>(jpeg::Decode(file, summary));
    }
    // Compressed blocks cannot move as they lie in the file: ReadHeaders never says PlainRows.
    std::unique_ptr<PictureRoad> RoadThroughRows(ByteBuffer /*file*/,
                                                 const PictureHeaders& /*headers*/) const override {
        throw std::logic_error("a JPEG file has no plain rows to move");
    }

    void RethrowWithPrefix(const std::exception& error, const std::string& prefix) const override {
        if (dynamic_cast<const jpeg::Error*>(&error) != nullptr) {
            jpeg::RethrowWithPrefix(prefix);
        }
    }

    bool Writes() const override { return false; }
    std::string WhyNotHeld(const PixelShape& /*shape*/) const override {
        return jpeg_entry::WhyNotHeld();
    }
    std::unique_ptr<StoredPicture> FromExchange(ExchangePicture /*picture*/) const override {
        throw EInvalidGraphic("Cannot write the picture as JPEG: " + jpeg_entry::WhyNotHeld() +
                              ".");
    }
    // Nothing is ever converted into JPEG.
    std::vector<std::string> LeftOutOf(const ExchangePicture& /*picture*/,
                                       std::string_view /*from*/) const override {
        return {};
    }
};

}  // namespace

const PictureFormat& JpegFormat() {
    static const JpegEntry entry;
    return entry;
}

}  // namespace formats
