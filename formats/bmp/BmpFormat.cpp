/*
 * Plugs the BMP codec into the program's common picture interface. One shared entry recognises a
 * file and reads its headers, and these then serve either of two roads: decoding into a picture
 * object that holds values, or moving the pixels as whole file rows. ReadHeaders reports whether
 * the rows are plain enough for the second. The parsed headers travel between the calls inside a
 * std::any.
 */
#include "formats/bmp/BmpFormat.h"

#include <any>
#include <utility>

#include "formats/PictureMove.h"
#include "formats/StoredPicture.h"
#include "formats/bmp/BmpErrors.h"
#include "formats/bmp/BmpFileRows.h"
#include "formats/bmp/BmpFormatParts.h"
#include "formats/bmp/BmpParsedHeaders.h"

namespace formats {
namespace {

constexpr std::string_view kExtensions[] = {"bmp"};

// The headers must come from this entry's ReadHeaders: with another type inside, any_cast throws
// std::bad_any_cast. The reference returned lives as long as the headers passed in.
const bmp::ParsedHeaders& ParsedOf(const PictureHeaders& headers) {
    return std::any_cast<const bmp::ParsedHeaders&>(headers.Parsed);
}

// Depth, palette, masks and one stored value per pixel; for a run-length file, the file too, so
// that it is written compressed again with everything else it held (its rows are not plain, so
// this is the road such a file takes, and the file is small).
class BmpPicture final : public StoredPicture {
  public:
    explicit BmpPicture(bmp::Image image) : image_(std::move(image)) {}
    BmpPicture(bmp::Image image, std::span<const std::uint8_t> file) : image_(std::move(image)) {
        // Asks image_, since the parameter has already been moved from. For plain rows file_ stays
        // empty, which is how Encode tells the two cases apart.
        if (!bmp::HasPlainRows(image_.LoadedCompression)) {
            file_.assign(file.begin(), file.end());
        }
    }

    const PictureFormat& Format() const override { return BmpFormat(); }
    std::uint32_t Width() const override { return static_cast<std::uint32_t>(image_.Width); }
    std::uint32_t Height() const override { return static_cast<std::uint32_t>(image_.Height); }
    void Move(const engine::ShearPermutation& permutation, unsigned threads) override {
        MovePixels(image_, permutation, threads);
    }
    std::vector<std::uint8_t> Encode(unsigned /*threads*/) const override {
        // EncodeLike throws when size, depth, palette or masks differ from those of the kept file,
        // so whatever changes image_ while file_ is held must leave these alone.
        return file_.empty() ? bmp::Encode(image_) : bmp::EncodeLike(image_, file_);
    }
    PixelShape Shape() const override { return bmp_entry::ShapeOf(image_); }
    ExchangePicture TakeExchange() override {
        // Swapping with a temporary frees the memory at once, where clear() would keep the
        // capacity. It also stops a later Encode from using the old file.
        std::vector<std::uint8_t>().swap(file_);
        // Leaves a default image behind, so the picture's content is gone after this call.
        return bmp_entry::ToExchange(std::exchange(image_, bmp::Image{}));
    }
    // A run-length file is compressed anew from the values, as after Move.
    void TakeSamples(std::vector<std::uint8_t> samples) override {
        // The present image_ is an input here, so the new values are worked out in full before
        // they replace the old ones.
        image_.Values = bmp_entry::ValuesOfSamples(image_, samples);
    }

  private:
    bmp::Image image_;
    std::vector<std::uint8_t> file_;
};

class BmpEntry final : public PictureFormat {
  public:
    std::string_view Name() const override { return "bmp"; }
    std::string_view Title() const override { return "BMP"; }
    std::span<const std::string_view> Extensions() const override { return kExtensions; }

    std::size_t HeadersBytes() const override { return bmp::kHeadersBytes; }
    bool Sniff(std::span<const std::uint8_t> fileStart) const override {
        // The size is tested first, so an empty or one-byte start is answered with false and not
        // read past its end.
        return fileStart.size() >= 2 && fileStart[0] == 'B' && fileStart[1] == 'M';
    }
    PictureHeaders ReadHeaders(std::span<const std::uint8_t> fileStart) const override {
        bmp::ParsedHeaders parsed = bmp::ParseHeaders(fileStart);
        const bmp::HeaderSummary summary = parsed.Summary;
        // Pixels that share bytes with the palette cannot move where they lie.
        const bool plainRows =
            bmp::HasPlainRows(summary.Kind) && !bmp::PaletteRunsIntoPixels(parsed);
        return {static_cast<std::uint64_t>(summary.Width),
                static_cast<std::uint64_t>(summary.Height), plainRows, std::move(parsed)};
    }
    std::unique_ptr<StoredPicture> Decode(std::span<const std::uint8_t> file,
                                          const PictureHeaders& headers) const override {
        // The file is passed twice: Decode takes the values from it, and the constructor copies
        // its bytes if they are run-length compressed.
        return std::make_unique<BmpPicture>(bmp::Decode(file, ParsedOf(headers)), file);
    }
    std::unique_ptr<PictureRoad> RoadThroughRows(ByteBuffer file,
                                                 const PictureHeaders& headers) const override {
        return bmp_entry::RoadThroughRows(std::move(file), ParsedOf(headers));
    }

    void RethrowWithPrefix(const std::exception& error, const std::string& prefix) const override {
        // Errors of other kinds fall through, and the call simply returns. For a codec error it
        // does not return, and it must run inside the catch block that is handling the error.
        if (dynamic_cast<const bmp::Error*>(&error) != nullptr) {
            bmp::RethrowWithPrefix(prefix);
        }
    }

    bool Writes() const override { return true; }
    std::string WhyNotHeld(const PixelShape& shape) const override {
        return bmp_entry::WhyNotHeld(shape);
    }
    std::unique_ptr<StoredPicture> FromExchange(ExchangePicture picture) const override {
        // Built without a file, so Encode writes it with a fresh layout.
        return std::make_unique<BmpPicture>(bmp_entry::FromExchange(picture));
    }
    std::vector<std::string> LeftOutOf(const ExchangePicture& picture,
                                       std::string_view from) const override {
        return bmp_entry::LeftOutOf(picture, from);
    }
};

}  // namespace

const PictureFormat& BmpFormat() {
    // Built on the first call, once even with several threads, and kept until the program ends, so
    // references to it can be held freely.
    static const BmpEntry entry;
    return entry;
}

}  // namespace formats
