// The header-only entry point: what it tells must be what Decode finds, and it must decide without
// the palette or the pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "formats/bmp/BmpErrors.h"
#include "formats/bmp/BmpImage.h"
#include "tests/bmp/BmpBuilder.h"
#include "tests/bmp/BmpTestFiles.h"
#include "tests/support/FileBytes.h"

namespace bmp::testing {
namespace {

// The result is a view into the caller's vector, which must outlive it. A span may not be asked
// for more than it holds, so the smaller of the two sizes is taken; HeaderCutShort gets here with
// just 30 bytes.
std::span<const std::uint8_t> FirstHeaderBytes(const std::vector<std::uint8_t>& file) {
    return std::span<const std::uint8_t>(file).first(std::min(file.size(), kHeadersBytes));
}

class ReadHeadersOnCorpus : public ::testing::TestWithParam<std::string> {};

// Only the first kHeadersBytes bytes are given: everything Decode reports about the picture's
// shape must already be in them.
TEST_P(ReadHeadersOnCorpus, AgreesWithDecode) {
    const std::vector<std::uint8_t> file = ReadBytes(DataDir() / GetParam());
    const Image decoded = Decode(file);
    const HeaderSummary summary = ReadHeaders(FirstHeaderBytes(file));
    EXPECT_EQ(summary.Width, decoded.Width);
    EXPECT_EQ(summary.Height, decoded.Height);
    EXPECT_EQ(summary.BitsPerPixel, decoded.BitsPerPixel);
    EXPECT_EQ(summary.Header, decoded.Header);
    EXPECT_EQ(summary.Kind, decoded.LoadedCompression);
}

// Test names may hold only letters, digits and underscores, so each file name goes through
// CaseName first.
INSTANTIATE_TEST_SUITE_P(Corpus, ReadHeadersOnCorpus, ::testing::ValuesIn(DecodableCorpusFiles()),
                         [](const auto& info) { return CaseName(info.param); });

TEST(ReadHeaders, DecidesWithoutPaletteOrPixels) {
    BmpFields fields;
    fields.Width = 3000;
    fields.Height = -2000;  // top-down
    fields.BitCount = 24;
    const std::vector<std::uint8_t> file = BuildBmp(fields);
    // Establishes that the file really is incomplete. At 24 bits a row takes 9000 bytes, so the
    // whole picture would need 18,000,000 bytes of pixels; ReadHeaders must succeed on the very
    // bytes Decode refuses.
    ASSERT_THROW(Decode(file), ETruncated);
    const HeaderSummary summary = ReadHeaders(file);
    EXPECT_EQ(summary.Width, 3000);
    // The minus sign only tells the row order, so the summary gives the height as 2000.
    EXPECT_EQ(summary.Height, 2000);
    EXPECT_EQ(summary.BitsPerPixel, 24);
}

// A run-length file of a hundred bytes may claim the largest picture there is; its headers are
// read as they are, and only the cap refuses.
TEST(ReadHeaders, KeepsThePixelCapAndNoLowerOne) {
    BmpFields fields;
    fields.BitCount = 8;
    fields.Compression = 1;
    fields.Palette = {0, 0xFFFFFF};
    fields.ColoursUsed = 2;
    // 16384 x 16384 is 268,435,456 pixels, exactly the most that is accepted. One more row, 16,384
    // pixels, goes over.
    fields.Width = 16384;
    fields.Height = 16384;
    EXPECT_EQ(ReadHeaders(BuildBmp(fields)).Width, 16384);
    fields.Height = 16385;
    EXPECT_THROW(ReadHeaders(BuildBmp(fields)), EUnsupported);
    EXPECT_THROW(ReadHeaders(BuildBmp(fields), 1000), EUnsupported);
}

// Change edits the fields before the file is built and Damage edits the finished bytes, for faults
// easier to make there. ExpectThrow carries the check itself, because an exception type cannot be
// stored as a value in the table.
struct RefusedHeader {
    const char* Name;
    std::function<void(BmpFields&)> Change;
    std::function<void(std::vector<std::uint8_t>&)> Damage;
    std::function<void(const std::vector<std::uint8_t>&)> ExpectThrow;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be shown as
// raw bytes.
void PrintTo(const RefusedHeader& c, std::ostream* out) {
    *out << c.Name;
}

// Turns the error type into a callable, so that cases expecting different errors share one struct.
// ReadHeaders gets only the leading bytes, Decode the whole file.
template <typename Error>
std::function<void(const std::vector<std::uint8_t>&)> Throws() {
    return [](const std::vector<std::uint8_t>& file) {
        EXPECT_THROW(ReadHeaders(FirstHeaderBytes(file)), Error);
        EXPECT_THROW(Decode(file), Error);  // the same verdict as a whole decode
    };
}

// The test calls both steps for every case, and calling an empty std::function throws, so a case
// without a step passes one of these.
void NoChange(BmpFields&) {}
void NoDamage(std::vector<std::uint8_t>&) {}

class ReadHeadersRefuses : public ::testing::TestWithParam<RefusedHeader> {};

TEST_P(ReadHeadersRefuses, AsDecodeDoes) {
    BmpFields fields;
    fields.Palette = {0, 0xFF0000};
    fields.ColoursUsed = 2;
    fields.Pixels.assign(8, 1);
    GetParam().Change(fields);
    std::vector<std::uint8_t> file = BuildBmp(fields);
    GetParam().Damage(file);
    GetParam().ExpectThrow(file);
}

// Byte 14 is the low byte of the second header's size, so 41 goes straight into that field.
// Cutting the file to 30 bytes leaves the 14-byte file header and 16 bytes of the next.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadHeadersRefuses,
    ::testing::Values(RefusedHeader{"NotBm", NoChange, [](auto& file) { file[0] = 'X'; },
                                    Throws<EMalformed>()},
                      RefusedHeader{"HeaderCutShort", NoChange, [](auto& file) { file.resize(30); },
                                    Throws<ETruncated>()},
                      RefusedHeader{"UnknownHeaderSize", NoChange,
                                    [](auto& file) { file[14] = 41; }, Throws<EMalformed>()},
                      RefusedHeader{"TwoPlanes", [](BmpFields& f) { f.Planes = 2; }, NoDamage,
                                    Throws<EMalformed>()},
                      RefusedHeader{"JpegInside", [](BmpFields& f) { f.Compression = 4; }, NoDamage,
                                    Throws<EUnsupported>()},
                      RefusedHeader{"ZeroWidth", [](BmpFields& f) { f.Width = 0; }, NoDamage,
                                    Throws<EMalformed>()},
                      RefusedHeader{"OverThePixelCap",
                                    [](BmpFields& f) {
                                        // 2^15 x 2^14 is 2^29 pixels, twice the accepted 2^28.
                                        f.Width = 1 << 15;
                                        f.Height = 1 << 14;
                                    },
                                    NoDamage, Throws<EUnsupported>()}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace bmp::testing
