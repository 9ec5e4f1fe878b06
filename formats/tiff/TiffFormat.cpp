/*
 * Offers the TIFF codec to the program through the PictureFormat and StoredPicture interfaces.
 * TiffEntry recognises a file, reads its headers and decodes it, or takes an exchange picture;
 * either way the result is a TiffPicture, which owns one tif::Image and hands its work to the tif
 * and tiff_entry functions. The summary from ReadHeaders travels inside PictureHeaders to Decode,
 * so the headers are not judged from scratch by the caller's second call.
 */
#include "formats/tiff/TiffFormat.h"

#include <any>
#include <stdexcept>
#include <utility>

#include "formats/PictureMove.h"
#include "formats/StoredPicture.h"
#include "formats/tiff/TiffEntry.h"
#include "formats/tiff/TiffErrors.h"
#include "formats/tiff/TiffImage.h"

namespace formats {
namespace {

constexpr std::string_view kExtensions[] = {"tif", "tiff"};

// Colour model, depth, alpha, colour map, compression and carried tags, and one sample group per
// pixel in the order stored.
class TiffPicture final : public StoredPicture {
  public:
    explicit TiffPicture(tif::Image image) : image_(std::move(image)) {}

    const PictureFormat& Format() const override { return TiffFormat(); }
    std::uint32_t Width() const override { return image_.Width; }
    std::uint32_t Height() const override { return image_.Height; }
    void Move(const engine::ShearPermutation& permutation, unsigned threads) override {
        MovePixels(image_, permutation, threads);
    }
    // The thread count goes unused: rows pass through one library handle, one after another.
    std::vector<std::uint8_t> Encode(unsigned /*threads*/) const override {
        return tif::Encode(image_);
    }
    PixelShape Shape() const override { return tiff_entry::ShapeOf(image_); }
    ExchangePicture TakeExchange() override {
        // Leaves a default image behind, so Width and Height become 0 along with the pixels; a
        // plain move would keep the old size over an empty buffer. Encode refuses the picture from
        // then on, until it has an image again.
        return tiff_entry::ToExchange(std::exchange(image_, tif::Image{}));
    }
    void TakeSamples(std::vector<std::uint8_t> samples) override {
        tiff_entry::TakeSamples(image_, std::move(samples));
    }
    std::vector<std::string> LeftOutOfItsFormat() const override {
        return tiff_entry::LeftOutOfItsFormat(image_);
    }

  private:
    // The single owner of the pixels and tags; TakeExchange empties it.
    tif::Image image_;
};

// Has no data members, so one constant object can serve every caller.
class TiffEntry final : public PictureFormat {
  public:
    std::string_view Name() const override { return "tiff"; }
    std::string_view Title() const override { return "TIFF"; }
    std::span<const std::string_view> Extensions() const override { return kExtensions; }

    // A first amount to read; HeadersBytesOf then tells from those bytes whether ReadHeaders needs
    // more.
    std::size_t HeadersBytes() const override { return tif::kHeadersBytes; }
    std::size_t HeadersBytesOf(std::span<const std::uint8_t> fileStart) const override {
        return tif::HeadersBytesOf(fileStart);
    }
    bool Sniff(std::span<const std::uint8_t> fileStart) const override {
        return tif::HasTiffSignature(fileStart);
    }
    PictureHeaders ReadHeaders(std::span<const std::uint8_t> fileStart) const override {
        const tif::HeaderSummary summary = tif::ReadHeaders(fileStart);
        return {summary.Width, summary.Height, false, summary};
    }
    std::unique_ptr<StoredPicture> Decode(std::span<const std::uint8_t> file,
                                          const PictureHeaders& headers) const override {
        // `headers` must come from this entry's ReadHeaders: with anything else in Parsed,
        // any_cast throws std::bad_any_cast.
        const auto& summary = std::any_cast<const tif::HeaderSummary&>(headers.Parsed);
        return std::make_unique<TiffPicture>(tif::Decode(file, summary));
    }
    // Strips are written anew, compressed, whatever the file read had: ReadHeaders never says
    // PlainRows.
    std::unique_ptr<PictureRoad> RoadThroughRows(ByteBuffer /*file*/,
                                                 const PictureHeaders& /*headers*/) const override {
        // A logic_error, not a codec error, since getting here is a mistake of the caller and not
        // of the file.
        throw std::logic_error("a TIFF file's pixels are not moved as they lie in the file");
    }

    // Call it only while `error` is being handled: the parameter merely tells whether the error is
    // the codec's, and what is thrown again is the current exception. For any other error it
    // returns normally.
    void RethrowWithPrefix(const std::exception& error, const std::string& prefix) const override {
        if (dynamic_cast<const tif::Error*>(&error) != nullptr) {
            tif::RethrowWithPrefix(prefix);
        }
    }

    bool Writes() const override { return true; }
    std::string WhyNotHeld(const PixelShape& shape) const override {
        return tiff_entry::WhyNotHeld(shape);
    }
    std::unique_ptr<StoredPicture> FromExchange(ExchangePicture picture) const override {
        return std::make_unique<TiffPicture>(tiff_entry::FromExchange(std::move(picture)));
    }
    std::vector<std::string> LeftOutOf(const ExchangePicture& picture,
                                       std::string_view from) const override {
        return tiff_entry::LeftOutOf(picture, from);
    }
};

}  // namespace

const PictureFormat& TiffFormat() {
    // Built on the first call, which is thread-safe for a local static, and the same object ever
    // after.
    static const TiffEntry entry;
    return entry;
}

}  // namespace formats
