/*
 * Decides from a TIFF directory alone whether the reader takes the picture. LayoutOf collects the
 * fields as 64-bit numbers into a StoredLayout, putting defaults where a tag is absent; Judge then
 * checks that layout step by step and narrows it into a HeaderSummary. The layout is all that
 * passes between the two, so Judge needs neither the file's bytes nor the directory. The checks
 * report by throwing, and their order matters: later steps subtract, cast and take first elements
 * on the strength of earlier ones.
 */
#include "formats/tiff/TiffLayout.h"

#include <algorithm>
#include <string>

#include "formats/tiff/TiffErrors.h"
#include "formats/tiff/TiffTags.h"

namespace tif::detail {
namespace {

// More samples a pixel than any picture the reader takes has: enough to name what it refuses.
constexpr std::uint64_t kMostSamples = 64;

std::string Number(std::uint64_t value) {
    return std::to_string(value);
}

// "5, 6 and 5".
std::string Listed(const std::vector<std::uint64_t>& values) {
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) {
            // The comparison is made first, then the choice, then the append. Of three values, i =
            // 1 adds ", " and i = 2 adds " and "; a single value gets no separator.
            text += i + 1 == values.size() ? " and " : ", ";
        }
        text += Number(values[i]);
    }
    return text;
}

// Looks up fields with a fallback for absent tags. It keeps references only, so the file and the
// directory must outlive it; LayoutOf makes one as a local for a single pass.
class FieldReader {
  public:
    FieldReader(const FileBytes& file, const Directory& directory)
        : file_(file), directory_(directory) {}

    const Entry* Find(std::uint16_t tag) const { return directory_.Find(tag); }

    // `otherwise` stands in for an absent tag only. A tag that is there goes to WholeNumbers
    // whatever it holds, so a default never hides a bad field.
    std::vector<std::uint64_t> Values(std::uint16_t tag, const char* name, std::uint64_t most,
                                      std::vector<std::uint64_t> otherwise) const {
        const Entry* entry = directory_.Find(tag);
        return entry != nullptr ? WholeNumbers(file_, *entry, name, most) : otherwise;
    }
    std::uint64_t One(std::uint16_t tag, const char* name, std::uint64_t otherwise) const {
        // front() needs a list that is not empty: the fallback has one element, and for a tag that
        // is there this relies on WholeNumbers giving at least one value.
        return Values(tag, name, 1, {otherwise}).front();
    }
    std::uint64_t Required(std::uint16_t tag, const char* name) const {
        if (directory_.Find(tag) == nullptr) {
            throw EMalformed(std::string("The TIFF file's directory has no ") + name + " tag.");
        }
        // The tag was found just above, so the fallback of 0 is not used; it only fills the
        // parameter.
        return One(tag, name, 0);
    }

  private:
    const FileBytes& file_;
    const Directory& directory_;
};

void CheckSize(const StoredLayout& layout, std::uint64_t maxPixels) {
    if (layout.Width == 0 || layout.Height == 0) {
        throw EMalformed("The TIFF file's directory gives a size of " + Number(layout.Width) +
                         " x " + Number(layout.Height) + " pixels.");
    }
    // Each side is compared before the product is formed. While maxPixels is below 2^32, two sides
    // that pass have a product that fits 64 bits; without these tests, 2^32 x 2^32 would wrap to 0
    // and be accepted.
    if (layout.Width > maxPixels || layout.Height > maxPixels ||
        layout.Width * layout.Height > maxPixels) {
        throw EUnsupported("The TIFF file claims " + Number(layout.Width) + " x " +
                           Number(layout.Height) + " pixels, more than this program accepts (" +
                           Number(maxPixels) + ").");
    }
}

// The code stays 64 bits wide here, so one above 65535 matches nothing in the list. That is what
// makes the later cast to 16 bits in Judge exact.
bool IsReadCompression(std::uint64_t code) {
    for (std::uint16_t read : {kNoCompression, kCcittRle, kCcittGroup3, kCcittGroup4, kLzw,
                               kAdobeDeflate, kCcittRleWord, kPackBits, kDeflate, kLzma, kZstd}) {
        if (code == read) {
            return true;
        }
    }
    return false;
}

// A subset of the codes IsReadCompression takes, asked for separately because these schemes hold
// one-bit, one-sample pixels only.
bool IsCcitt(std::uint64_t code) {
    return code == kCcittRle || code == kCcittGroup3 || code == kCcittGroup4 ||
           code == kCcittRleWord;
}

// JPEG loses detail; WebP, LERC and JPEG 2000 may, and the directory does not say whether they
// did. The program would scramble and unscramble the picture exactly, but not the one the
// file's writer was given.
void CheckCompression(std::uint64_t code) {
    if (IsReadCompression(code)) {
        return;
    }
    if (code == 6 || code == 7) {
        throw EUnsupported(
            "The TIFF file's pixels are JPEG-compressed, which loses detail; Torvelle reads TIFF "
            "pictures stored without loss (open a JPEG file itself instead).");
    }
    // Codes with a name here get a message of their own; for the others the pointer stays null and
    // the last message gives the bare number.
    const char* lossy = code == 50001   ? "WebP"
                        : code == 34887 ? "LERC"
                        : code == 34712 ? "JPEG 2000"
                                        : nullptr;
    if (lossy != nullptr) {
        throw EUnsupported(std::string("The TIFF file's pixels are ") + lossy +
                           "-compressed, which may lose detail; Torvelle reads TIFF pictures "
                           "stored without loss.");
    }
    throw EUnsupported(
        "The TIFF file's pixels are compressed by a method Torvelle does not read "
        "(compression " +
        Number(code) + ").");
}

// The colour samples of a pixel in a model the reader takes.
std::uint64_t ColourSamples(std::uint64_t photometric) {
    // These are PhotometricInterpretation values: 0 and 1 are gray, with zero as white or as
    // black, 2 is RGB, and 3 is a palette, whose one sample is an index. Since the others throw,
    // Judge can cast the value to Photometric afterwards.
    switch (photometric) {
        case 0:
        case 1:
        case 3:
            return 1;
        case 2:
            return 3;
        case 5:
            throw EUnsupported(
                "The TIFF file's colours are CMYK (separated inks), which Torvelle cannot hold "
                "exactly.");
        case 6:
            throw EUnsupported(
                "The TIFF file's colours are YCbCr, which Torvelle cannot hold "
                "exactly.");
        case 8:
        case 9:
        case 10:
            throw EUnsupported(
                "The TIFF file's colours are CIE L*a*b*, which Torvelle cannot hold exactly.");
        case 4:
            throw EUnsupported(
                "The TIFF file holds a transparency mask (PhotometricInterpretation 4), not a "
                "picture.");
        default:
            throw EUnsupported("The TIFF file's colour model (PhotometricInterpretation " +
                               Number(photometric) +
                               ") is not one Torvelle reads: it reads gray, RGB and palette "
                               "pictures.");
    }
}

// Every sample has the same value of a per-sample field, told by one value or one a sample.
std::uint64_t Common(const std::vector<std::uint64_t>& values, std::uint64_t samples,
                     const std::string& what) {
    // With 3 samples, {8} and {8, 8, 8} both give 8, {8, 8} is malformed and {5, 6, 5} is
    // unsupported. LayoutOf refuses 0 samples, so a list that passes this test has a first element
    // to return.
    if (values.size() != 1 && values.size() != samples) {
        throw EMalformed("The TIFF file gives " + Number(values.size()) + " " + what +
                         " for pixels of " + Number(samples) + " samples.");
    }
    // Finds the first two neighbours that differ; when there are none, all the values are equal. A
    // single value has no neighbour and passes.
    if (std::adjacent_find(values.begin(), values.end(), std::not_equal_to<>()) != values.end()) {
        throw EUnsupported("The TIFF file's samples have different " + what + " (" +
                           Listed(values) + "), which Torvelle cannot hold exactly.");
    }
    return values.front();
}

void CheckSampleFormat(std::uint64_t format) {
    switch (format) {
        // Unsigned whole numbers, which is also what LayoutOf assumes when the tag is absent.
        case 1:
            return;
        case 2:
            throw EUnsupported(
                "The TIFF file's samples are signed, which Torvelle cannot hold "
                "exactly.");
        case 3:
            throw EUnsupported(
                "The TIFF file's samples are floating point, which Torvelle cannot hold exactly.");
        default:
            throw EUnsupported("The TIFF file's samples are of format " + Number(format) +
                               " (SampleFormat), which Torvelle does not read.");
    }
}

// `extras` is what SamplesPerPixel leaves after the colours: RGB with 4 samples gives 1. The count
// comes from there and not from the ExtraSamples tag, so that tag is not looked at when nothing is
// left over.
Alpha AlphaOf(const StoredLayout& layout, std::uint64_t extras) {
    if (extras == 0) {
        return Alpha::None;
    }
    if (extras > 1) {
        throw EUnsupported("The TIFF file's pixels have " + Number(extras) +
                           " extra samples beside their colours; Torvelle reads one, an alpha.");
    }
    if (layout.ExtraSamples.size() != 1) {
        throw EMalformed(
            "The TIFF file's pixels have an extra sample its ExtraSamples tag does "
            "not describe.");
    }
    // 1 means the colours are already multiplied by the alpha, 2 that they are not. A value of 0,
    // an unspecified sample, is refused because it can't be told to be an alpha.
    switch (layout.ExtraSamples.front()) {
        case 1:
            return Alpha::Associated;
        case 2:
            return Alpha::Unassociated;
        default:
            throw EUnsupported(
                "The TIFF file's pixels have an extra sample of no stated meaning (ExtraSamples " +
                Number(layout.ExtraSamples.front()) + "); Torvelle reads one only as an alpha.");
    }
}

void CheckDepth(std::uint64_t bits, Photometric colour, Alpha extra) {
    // Palettes are settled first since their depths differ from gray: a 16-bit index is refused
    // although 16-bit gray is taken.
    if (colour == Photometric::Palette) {
        if (extra != Alpha::None) {
            throw EUnsupported(
                "The TIFF file's palette pictures have an alpha beside their indices, which "
                "Torvelle cannot hold exactly.");
        }
        if (bits != 1 && bits != 2 && bits != 4 && bits != 8) {
            throw EUnsupported("The TIFF file's palette indices have " + Number(bits) +
                               " bits; Torvelle reads 1, 2, 4 and 8 bits.");
        }
        return;
    }
    // Palettes have returned by now, so this means black-and-white or gray without alpha. Only
    // such pictures may have fewer than 8 bits: 4-bit gray passes, 4-bit gray with alpha or 4-bit
    // RGB does not.
    const bool gray = colour != Photometric::Rgb && extra == Alpha::None;
    if (gray && (bits == 1 || bits == 2 || bits == 4)) {
        return;
    }
    // No depth above 16 gets past this function, so Judge can store it in 8 bits.
    if (bits != 8 && bits != 16) {
        throw EUnsupported(
            "The TIFF file's samples have " + Number(bits) + " bits; Torvelle reads " +
            (gray ? "1, 2, 4, 8 and 16 bits" : "8 and 16 bits with colour or alpha") + ".");
    }
}

}  // namespace

// Must be kept in step with LayoutOf: a field read there needs its tag here, or its value may lie
// beyond the bytes fetched for the headers. The list is built on the first call and lives until
// the program ends, so the reference stays good.
const std::vector<std::uint16_t>& LayoutTags() {
    static const std::vector<std::uint16_t> layoutTags{
        tags::kImageWidth,   tags::kImageLength,     tags::kBitsPerSample, tags::kCompression,
        tags::kPhotometric,  tags::kSamplesPerPixel, tags::kPlanarConfig,  tags::kTileWidth,
        tags::kExtraSamples, tags::kSampleFormat};
    return layoutTags;
}

StoredLayout LayoutOf(const FileBytes& file, const Directory& directory) {
    const FieldReader fields(file, directory);
    StoredLayout layout;
    layout.Width = fields.Required(tags::kImageWidth, "ImageWidth");
    layout.Height = fields.Required(tags::kImageLength, "ImageLength");
    layout.Photometric = fields.Required(tags::kPhotometric, "PhotometricInterpretation");
    layout.Compression = fields.One(tags::kCompression, "Compression", kNoCompression);
    layout.SamplesPerPixel = fields.One(tags::kSamplesPerPixel, "SamplesPerPixel", 1);
    // Checked before the count is used as the limit for the two per-sample fields below, and so
    // that Common can count on at least one sample.
    if (layout.SamplesPerPixel == 0 || layout.SamplesPerPixel > kMostSamples) {
        throw EMalformed("The TIFF file's pixels have " + Number(layout.SamplesPerPixel) +
                         " samples.");
    }
    // The default is a single value, which Common lets stand for all the samples, however many
    // there are.
    layout.BitsPerSample =
        fields.Values(tags::kBitsPerSample, "BitsPerSample", layout.SamplesPerPixel, {1});
    layout.SampleFormat =
        fields.Values(tags::kSampleFormat, "SampleFormat", layout.SamplesPerPixel, {1});
    // The limit is the general one, not the samples left after the colours, which are not known
    // yet; AlphaOf compares the list with them later.
    layout.ExtraSamples = fields.Values(tags::kExtraSamples, "ExtraSamples", kMostSamples, {});
    layout.PlanarConfig = fields.One(tags::kPlanarConfig, "PlanarConfiguration", 1);
    // The presence of the tag alone marks a tiled picture; its value is not read here.
    layout.Tiled = fields.Find(tags::kTileWidth) != nullptr;
    return layout;
}

HeaderSummary Judge(const StoredLayout& layout, std::uint64_t maxPixels) {
    CheckSize(layout, maxPixels);
    CheckCompression(layout.Compression);
    const std::uint64_t colourSamples = ColourSamples(layout.Photometric);
    CheckSampleFormat(Common(layout.SampleFormat, layout.SamplesPerPixel, "sample formats"));
    // Keeps the unsigned subtraction below from wrapping: RGB with 1 sample would otherwise give 1
    // - 3, a huge number of extras.
    if (layout.SamplesPerPixel < colourSamples) {
        throw EMalformed("The TIFF file's pixels have " + Number(layout.SamplesPerPixel) +
                         " samples, fewer than their colours need (" + Number(colourSamples) +
                         ").");
    }
    HeaderSummary summary;
    // CheckSize has held both sides to maxPixels, so these casts are exact as long as that limit
    // fits 32 bits.
    summary.Width = static_cast<std::uint32_t>(layout.Width);
    summary.Height = static_cast<std::uint32_t>(layout.Height);
    summary.Colour = static_cast<Photometric>(layout.Photometric);
    summary.Extra = AlphaOf(layout, layout.SamplesPerPixel - colourSamples);
    const std::uint64_t bits = Common(layout.BitsPerSample, layout.SamplesPerPixel, "sizes");
    CheckDepth(bits, summary.Colour, summary.Extra);
    summary.BitsPerSample = static_cast<std::uint8_t>(bits);
    // CheckDepth judges by colour and alpha without regard to compression, so 8-bit gray under
    // Group 4 gets this far and is stopped here.
    if (IsCcitt(layout.Compression) && (bits != 1 || layout.SamplesPerPixel != 1)) {
        throw EMalformed(
            "The TIFF file's pixels are CCITT-compressed, which holds 1-bit gray "
            "alone, but have " +
            Number(layout.SamplesPerPixel) + " samples of " + Number(bits) + " bits.");
    }
    if (layout.PlanarConfig != 1 && layout.PlanarConfig != 2) {
        throw EMalformed("The TIFF file's PlanarConfiguration is " + Number(layout.PlanarConfig) +
                         "; it may be 1 or 2.");
    }
    summary.Compression = static_cast<std::uint16_t>(layout.Compression);
    // With one sample a pixel there is only one plane, stored the same way under either value, so
    // it counts as not separate.
    summary.SeparatePlanes = layout.PlanarConfig == 2 && layout.SamplesPerPixel > 1;
    summary.Tiled = layout.Tiled;
    return summary;
}

}  // namespace tif::detail
