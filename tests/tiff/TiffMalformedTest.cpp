// Damaged, cut, lying and unsupported files are refused with a message of the right kind, and
// never with zeros where the pixels ran out; the TIFF library says nothing on the way.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>
#include <span>
#include <string>

#include "formats/tiff/TiffErrors.h"
#include "formats/tiff/TiffImage.h"
#include "tests/support/FileBytes.h"
#include "tests/support/LargestAllocation.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Feeds tif::Decode bytes it must refuse. The two tables go through ExpectRefused, which checks
// the class of the error, a piece of its message and silence on standard error: kBadFiles lists
// files that are bad as stored, while kPatches spoils a good one in memory with the entry helpers
// above it. The cutting and cap tests check the class alone, and the cap tests also bound the
// largest allocation, which they reset just before the call they measure.
const fs::path kData = TORVELLE_TEST_DATA "/tiff";

Bytes Fixture(const std::string& name) {
    return ReadBytes(kData / name);
}

enum class Kind { Truncated, Malformed, Unsupported };

bool IsOfKind(const tif::Error& error, Kind kind) {
    switch (kind) {
        case Kind::Truncated:
            return dynamic_cast<const tif::ETruncated*>(&error) != nullptr;
        case Kind::Malformed:
            return dynamic_cast<const tif::EMalformed*>(&error) != nullptr;
        case Kind::Unsupported:
            return dynamic_cast<const tif::EUnsupported*>(&error) != nullptr;
    }
    // Reached only with a value outside the enum. With no default in the switch, compilers can
    // warn when a new kind has no case.
    return false;
}

// Decodes `file`, expecting the refusal, with nothing said on standard error.
void ExpectRefused(const Bytes& file, Kind kind, const std::string& says) {
    // The capture works on the file descriptor, so output written by a C library is caught too.
    // Only one can be open at a time; the fetch at the end closes it for the next case.
    testing::internal::CaptureStderr();
    try {
        tif::Decode(file);
        // Records the failure and goes on, so the capture is still closed below.
        ADD_FAILURE() << "decoded";
    } catch (const tif::Error& error) {
        EXPECT_TRUE(IsOfKind(error, kind)) << error.what();
        EXPECT_NE(std::string(error.what()).find(says), std::string::npos) << error.what();
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

struct BadCase {
    const char* File;  // under tests/data/tiff
    Kind Expected;
    const char* Says;
    bool FromHeaders;  // refused by ReadHeaders already, before the library is called
};

void PrintTo(const BadCase& bad, std::ostream* out) {
    *out << bad.File;
}

// Says need only be part of the message, so a row may give the whole or a telling piece. The two
// claims are refused at different stages: 65520 x 65520 is over the cap of 268435456 pixels and
// fails on the headers, but 16384 x 16384 is exactly that number, passes them and fails on its
// strip.
const BadCase kBadFiles[] = {
    {"bad/pillow-three-pages.tif", Kind::Unsupported,
     "The TIFF file has 3 pages; Torvelle takes single pictures.", true},
    {"bad/magick-two-pages.tif", Kind::Unsupported, "has 2 pages", true},
    {"bad/pillow-cmyk.tif", Kind::Unsupported,
     "The TIFF file's colours are CMYK (separated inks), which Torvelle cannot hold exactly.",
     true},
    {"bad/magick-cmyk.tif", Kind::Unsupported, "colours are CMYK", true},
    {"bad/pillow-ycbcr.tif", Kind::Unsupported, "colours are YCbCr", true},
    {"bad/pillow-lab.tif", Kind::Unsupported, "colours are CIE L*a*b*", true},
    {"bad/pillow-float.tif", Kind::Unsupported,
     "The TIFF file's samples are floating point, which Torvelle cannot hold exactly.", true},
    {"bad/magick-float.tif", Kind::Unsupported, "samples are floating point", true},
    {"bad/pillow-int32.tif", Kind::Unsupported, "samples are signed", true},
    {"bad/magick-signed16.tif", Kind::Unsupported, "samples are signed", true},
    {"bad/pillow-unspecified-extra.tif", Kind::Unsupported,
     "an extra sample of no stated meaning (ExtraSamples 0)", true},
    {"bad/pillow-palette-alpha.tif", Kind::Unsupported, "palette pictures have an alpha", true},
    {"bad/tiffcp-jpeg.tif", Kind::Unsupported, "JPEG-compressed, which loses detail", true},
    {"bad/tiffcp-jpeg-rgb.tif", Kind::Unsupported, "JPEG-compressed", true},
    {"bad/claims-65520x65520.tif", Kind::Unsupported,
     "claims 65520 x 65520 pixels, more than this program accepts (268435456)", true},
    {"bad/claims-16384x16384.tif", Kind::Malformed,
     "strip 0 holds 2079 bytes, too few for the 1032192 bytes of pixels it must give", false},
    {"bad/directory-loops-to-itself.tif", Kind::Malformed,
     "The TIFF file's directories loop: directory 1 points back to directory 1, at byte 8.", true},
    {"bad/directories-loop-through-two.tif", Kind::Malformed,
     "directory 2 points back to directory 1", true},
    {"bad/strip-past-the-end.tif", Kind::Truncated,
     "The TIFF file ends before its pixels do: its strip 0 would take bytes 715 to 1408 of 815.",
     false},
    {"../png/rgb8-15.png", Kind::Malformed, "This is not a TIFF file", true},
};

class TiffBadFile : public testing::TestWithParam<BadCase> {};

TEST_P(TiffBadFile, IsRefusedWithItsKindAndAMessageAndNothingOnStandardError) {
    const BadCase& bad = GetParam();
    const Bytes file = Fixture(bad.File);
    ExpectRefused(file, bad.Expected, bad.Says);
    // Checked both ways, so a refusal that moves from the decoding to the headers, or back, fails
    // the case too.
    if (bad.FromHeaders) {
        EXPECT_THROW(tif::ReadHeaders(file), tif::Error);
    } else {
        EXPECT_NO_THROW(tif::ReadHeaders(file));
    }
}

// Cases go by number because the file names hold slashes and dots, which a case name may not; a
// row put in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Files, TiffBadFile, testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::to_string(info.index); });

// Cut anywhere, in the header, the directory, a value it points to or the pixels, before or
// after the directory, a file is refused as cut short: the library would fill the rest in.
TEST(TiffCutShort, IsRefusedWhereverItEnds) {
    for (const char* name :
         {"pillow-rgb8.tif", "pillow-icc.tif", "magick-rgb16.tif", "magick-gray1-group4.tif",
          "tiffcp-tiled.tif", "tiffcp-bigtiff.tif", "tiffcp-big-endian16.tif"}) {
        const Bytes whole = Fixture(name);
        // 4 bytes end inside the header, 8 just after a classic one but halfway through the 16 of
        // a BigTIFF one. The product comes before the division, as 9 / 10 alone would be 0.
        for (std::size_t size : {std::size_t{4}, std::size_t{8}, std::size_t{12}, std::size_t{40},
                                 whole.size() / 2, whole.size() * 9 / 10, whole.size() - 1}) {
            SCOPED_TRACE(std::string(name) + " cut to " + std::to_string(size) + " bytes");
            const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
            EXPECT_THROW(tif::Decode(cut), tif::ETruncated);
        }
    }
}

// Little-endian classic files, patched where a directory entry of the first directory lies.
std::size_t EntryAt(const Bytes& file, std::uint16_t tag) {
    // Bytes 4 to 7 hold the first directory's offset. memcpy copes with any alignment but keeps
    // the machine's byte order, so these helpers rely on a little-endian machine as well as a
    // little-endian file.
    std::uint32_t directory = 0;
    std::memcpy(&directory, file.data() + 4, 4);
    std::uint16_t count = 0;
    std::memcpy(&count, file.data() + directory, 2);
    for (std::size_t i = 0; i < count; ++i) {
        // A directory is a 2-byte count and then entries of 12 bytes: tag 2, type 2, count 4,
        // value 4. With the directory at byte 8, entries start at 10, 22, 34.
        const std::size_t at = directory + 2 + 12 * i;
        if (file[at] + 256 * file[at + 1] == tag) {
            return at;
        }
    }
    // Thrown while patching, outside ExpectRefused, so a missing tag fails the test and is not
    // taken for a refusal.
    throw std::runtime_error("no tag " + std::to_string(tag));
}

// Reads the value field as one 32-bit number. That is the value for a single LONG, or for a single
// SHORT followed by zero bytes; where the values take more than 4 bytes it is the offset they lie
// at.
std::uint32_t ValueOf(const Bytes& file, std::uint16_t tag) {
    std::uint32_t value = 0;
    std::memcpy(&value, file.data() + EntryAt(file, tag) + 8, 4);
    return value;
}

// Only the value changes; type and count stay. A SHORT entry gets its number too, since the low
// two bytes come first.
void SetValue(Bytes& file, std::uint16_t tag, std::uint32_t value) {
    std::memcpy(file.data() + EntryAt(file, tag) + 8, &value, 4);
}

struct PatchCase {
    const char* Name;
    const char* File;
    std::function<void(Bytes&)> Patch;
    Kind Expected;
    const char* Says;
};

void PrintTo(const PatchCase& patch, std::ostream* out) {
    *out << patch.Name;
}

constexpr std::uint16_t kImageWidth = 256;
constexpr std::uint16_t kBitsPerSample = 258;
constexpr std::uint16_t kPhotometric = 262;
constexpr std::uint16_t kStripOffsets = 273;
constexpr std::uint16_t kRowsPerStrip = 278;
constexpr std::uint16_t kStripByteCounts = 279;

// Makes a tag go missing without moving the others. The new number should keep the entries in
// rising order, as TIFF wants them: 256 becomes 255 and 262 becomes 263.
void Rename(Bytes& file, std::uint16_t tag, std::uint16_t to) {
    std::memcpy(file.data() + EntryAt(file, tag), &to, 2);
}

// Where the one strip's bytes of the file lie.
std::span<std::uint8_t> Strip(Bytes& file) {
    // A view into the file, so writing through it patches the file. It holds for a file with one
    // strip; with more, the two fields would be offsets of lists.
    return std::span(file).subspan(ValueOf(file, kStripOffsets), ValueOf(file, kStripByteCounts));
}

// NoEntries clears the count at byte 8, where this file's directory starts. BitsAsFloats changes
// the low byte of the type, 2 bytes into the entry. The BigTIFF file is patched by plain position
// because EntryAt reads only the classic layout.
const PatchCase kPatches[] = {
    {"NoDirectory", "pillow-rgb8.tif", [](Bytes& f) { std::memset(f.data() + 4, 0, 4); },
     Kind::Malformed, "The TIFF file's header points to no directory."},
    {"NoEntries", "pillow-rgb8.tif", [](Bytes& f) { std::memset(f.data() + 8, 0, 2); },
     Kind::Malformed, "directory 1 at byte 8 claims 0 entries; a directory has 1 to 4096."},
    {"NoWidth", "pillow-rgb8.tif", [](Bytes& f) { Rename(f, kImageWidth, 255); }, Kind::Malformed,
     "The TIFF file's directory has no ImageWidth tag."},
    {"NoColourModel", "pillow-rgb8.tif", [](Bytes& f) { Rename(f, kPhotometric, 263); },
     Kind::Malformed, "no PhotometricInterpretation tag"},
    {"BitsAsFloats", "pillow-gray8.tif", [](Bytes& f) { f[EntryAt(f, kBitsPerSample) + 2] = 11; },
     Kind::Malformed,
     "The TIFF file's BitsPerSample tag has values of field type 11, not whole numbers."},
    {"NoRowsInAStrip", "pillow-gray8.tif", [](Bytes& f) { SetValue(f, kRowsPerStrip, 0); },
     Kind::Malformed,
     "The TIFF library cannot read the file's directory: Bad value 0 for \"RowsPerStrip\" tag."},
    {"BigTiffOffsetsOfFour", "tiffcp-bigtiff.tif", [](Bytes& f) { f[4] = 4; }, Kind::Malformed,
     "The BigTIFF file's header gives offsets of 4 bytes; BigTIFF offsets have 8."},
    {"ClaimAlongItsLzwStrip", "pillow-rgb8-lzw.tif",
     [](Bytes& f) {
         // 16384 x 16384 is just within the cap, so the strip is what gets refused: at 3 bytes a
         // pixel it must give 805306368. RowsPerStrip grows along, to keep the picture in one
         // strip.
         SetValue(f, kImageWidth, 16384);
         // Tag 257, ImageLength.
         SetValue(f, kImageWidth + 1, 16384);
         SetValue(f, kRowsPerStrip, 16384);
     },
     Kind::Malformed, "too few for the 805306368 bytes of pixels it must give"},
    // The library reports deflated data it finds damaged (here its stream's header) as an error,
    // and a CCITT strip or an LZW strip that ends early as a warning, filling in the rest: both
    // are refused.
    {"DamagedDeflate", "pillow-rgb8-adobe-deflate.tif",
     [](Bytes& f) { std::memset(Strip(f).data(), 0xFF, 2); }, Kind::Malformed,
     "The TIFF file is damaged: "},
    {"ShortGroup3", "tiffcp-group3.tif",
     [](Bytes& f) { SetValue(f, kStripByteCounts, ValueOf(f, kStripByteCounts) / 3); },
     Kind::Malformed, "The TIFF file is damaged: "},
    {"ShortLzw", "pillow-rgb8-lzw.tif",
     [](Bytes& f) { SetValue(f, kStripByteCounts, ValueOf(f, kStripByteCounts) / 2); },
     Kind::Malformed, "The TIFF file is damaged: "},
};

class TiffPatchedFile : public testing::TestWithParam<PatchCase> {};

TEST_P(TiffPatchedFile, IsRefusedWithItsKindAndAMessageAndNothingOnStandardError) {
    Bytes file = Fixture(GetParam().File);
    GetParam().Patch(file);
    ExpectRefused(file, GetParam().Expected, GetParam().Says);
}

INSTANTIATE_TEST_SUITE_P(Files, TiffPatchedFile, testing::ValuesIn(kPatches),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(TiffCap, APictureOverTheCapIsRefusedFromItsFirstBytesAndNeverAllocated) {
    const Bytes file = Fixture("bad/claims-65520x65520.tif");
    const std::span<const std::uint8_t> start = std::span(file).first(tif::HeadersBytesOf(file));
    EXPECT_LT(start.size(), 300u);
    EXPECT_THROW(tif::ReadHeaders(start), tif::EUnsupported);
    largest_allocation::Reset();
    EXPECT_THROW(tif::Decode(file), tif::EUnsupported);
    EXPECT_LT(largest_allocation::Bytes(), std::size_t{1} << 16);
}

TEST(TiffCap, AClaimTheStripsCannotHoldIsRefusedBeforeThePixelsAreAllocated) {
    // Here the fixture is read after the reset, so its bytes count too. The bound of 1048576 bytes
    // is far below what 268435456 pixels would take.
    largest_allocation::Reset();
    EXPECT_THROW(tif::Decode(Fixture("bad/claims-16384x16384.tif")), tif::EMalformed);
    EXPECT_LT(largest_allocation::Bytes(), std::size_t{1} << 20);
}

TEST(TiffCap, TheCallersCapHoldsAsWell) {
    const Bytes file = Fixture("pillow-rgb8-lzw.tif");
    // The picture has 693 pixels: a cap of 692 refuses it and one of 693, below, takes it, so a
    // picture of exactly the cap is allowed.
    EXPECT_THROW(tif::ReadHeaders(file, 33 * 21 - 1), tif::EUnsupported);
    largest_allocation::Reset();
    EXPECT_THROW(tif::Decode(file, 33 * 21 - 1), tif::EUnsupported);
    // 2079 bytes are the decoded pixels; staying under them shows that their buffer was not made.
    EXPECT_LT(largest_allocation::Bytes(), std::size_t{33 * 21 * 3});
    EXPECT_EQ(tif::Decode(file, 33 * 21).Width, 33u);
}

}  // namespace
