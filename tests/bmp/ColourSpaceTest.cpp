// The colour space of version 4 and 5 headers: read from files other programs wrote (endpoints and
// gammas, sRGB with an intent, embedded and linked profiles), and written in a version 5 header
// with the profile after the pixels, where the header's offset and size say.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/bmp/BmpImage.h"
#include "formats/bmp/BmpRules.h"
#include "support/LittleEndian.h"
#include "tests/bmp/BmpTestFiles.h"
#include "tests/support/FileBytes.h"

namespace bmp::testing {
namespace {

using little_endian::U32;

constexpr std::size_t kV5 = 14;  // where the bitmap header starts
// Places in the file, not in the bitmap header: the type, 56 bytes into that header, is at byte
// 70.
constexpr std::size_t kTypeAt = kV5 + 56;
constexpr std::size_t kIntentAt = kV5 + 108;
constexpr std::size_t kProfileOffsetAt = kV5 + 112;
constexpr std::size_t kProfileSizeAt = kV5 + 116;

std::string Text(const std::vector<std::uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

TEST(ColourSpaceRead, CalibratedEndpointsAndGammasOfAVersion4Header) {
    const Image image = DecodeFile(DataDir() / "good/pal8v4.bmp");
    ASSERT_TRUE(image.Colour.has_value());
    EXPECT_EQ(image.Colour->Type, kCalibratedRgb);
    // 0.64, 0.33, 0.03 in 2.30 fixed point: the red primary's chromaticity.
    EXPECT_EQ(image.Colour->Red, (CieXyz{0x28F5C28F, 0x151EB852, 0x01EB851F}));
    // 0.79 in the same 2.30 form: 0.79 x 2^30 rounds to 0x328F5C29.
    EXPECT_EQ(image.Colour->Blue.Z, 0x328F5C29);
    // Gammas are 16.16 fixed point: 0x23333 / 65536 is about 2.2.
    EXPECT_EQ(image.Colour->GammaRed, 0x23333u);
    EXPECT_EQ(image.Colour->GammaGreen, 0x23333u);
    EXPECT_EQ(image.Colour->GammaBlue, 0x23333u);
    // A version 4 header ends at byte 108, just where the intent would start, so the intent reads
    // as 0.
    EXPECT_EQ(image.Colour->Intent, 0u);
}

TEST(ColourSpaceRead, SrgbWithTheIntentOfAVersion5Header) {
    const Image image = DecodeFile(DataDir() / "good/pal8v5.bmp");
    ASSERT_TRUE(image.Colour.has_value());
    EXPECT_EQ(image.Colour->Type, kSrgb);
    EXPECT_EQ(image.Colour->Intent, kIntentImages);
    EXPECT_TRUE(image.Colour->Profile.empty());
}

TEST(ColourSpaceRead, EmbeddedProfileFromWhereTheHeaderPoints) {
    const Image image = DecodeFile(DataDir() / "questionable/rgb24prof.bmp");
    ASSERT_TRUE(image.Colour.has_value());
    EXPECT_EQ(image.Colour->Type, kEmbeddedProfile);
    const std::vector<std::uint8_t>& profile = image.Colour->Profile;
    // An ASSERT, because the reads below would run outside a shorter profile.
    ASSERT_EQ(profile.size(), 3048u);
    // The bytes are 00 00 0B E8, which U32 reads the other way round; 0x0BE8 is 3048, the size
    // asserted above.
    EXPECT_EQ(U32(profile, 0), 0xE80B0000u);  // the profile's own size field, big-endian
    // ICC profiles carry this signature at byte 36, so finding it shows that the block was cut out
    // from the right start.
    EXPECT_EQ(Text({profile.begin() + 36, profile.begin() + 40}), "acsp");
}

TEST(ColourSpaceRead, LinkedProfileIsItsFileNameWithoutTheEndingZero) {
    const Image image = DecodeFile(DataDir() / "questionable/rgb24lprof.bmp");
    ASSERT_TRUE(image.Colour.has_value());
    EXPECT_EQ(image.Colour->Type, kLinkedProfile);
    // The name is compared as raw bytes: 0x95 and 0xEB are not ASCII and must come through
    // unconverted.
    EXPECT_EQ(Text(image.Colour->Profile), "C:\\temp\\test\x95\xEB.icc");
}

TEST(ColourSpaceRead, AProfilePastTheEndOfTheFileIsLeftOutAndThePictureStillRead) {
    std::vector<std::uint8_t> file = ReadBytes(DataDir() / "questionable/rgb24prof.bmp");
    // The profile cannot start at byte 0, so a size equal to the whole file's is sure to run past
    // the end.
    little_endian::Put32(file, kProfileSizeAt, static_cast<std::uint32_t>(file.size()));
    const Image image = Decode(file);
    ASSERT_TRUE(image.Colour.has_value());
    EXPECT_TRUE(image.Colour->Profile.empty());
    EXPECT_EQ(image.Values, DecodeFile(DataDir() / "questionable/rgb24prof.bmp").Values);
}

TEST(ColourSpaceRead, HeadersWithoutAColourSpaceHaveNone) {
    EXPECT_FALSE(DecodeFile(DataDir() / "good/rgb24.bmp").Colour.has_value());
    EXPECT_FALSE(DecodeFile(DataDir() / "good/rgb16-565.bmp").Colour.has_value());
}

// Builds a 3 x 2 picture whose values are only 0 and 1, so the same pixels fit each depth, down to
// 1 bit with its two-entry palette. A 24-bit picture gets neither palette nor masks.
Image SmallPicture(std::uint16_t bits) {
    Image image;
    image.Width = 3;
    image.Height = 2;
    image.BitsPerPixel = bits;
    if (bits <= 8) {
        image.Palette = {0x102030, 0x405060};
    } else if (bits == 32) {
        image.Masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    }
    image.Values = {0, 1, 1, 0, 1, 0};
    return image;
}

// Profile is what the image holds and Stored what must follow the pixels. They differ for a linked
// profile, whose name gains a closing zero in the file.
struct WrittenProfileCase {
    const char* Name;
    std::uint16_t Bits;
    std::uint32_t Type;
    std::vector<std::uint8_t> Profile;
    std::vector<std::uint8_t> Stored;  // after the pixels
};

// GoogleTest finds this by argument-dependent lookup and prints the name in its messages instead
// of the raw bytes of the struct.
void PrintTo(const WrittenProfileCase& profileCase, std::ostream* out) {
    *out << profileCase.Name;
}

class WrittenProfile : public ::testing::TestWithParam<WrittenProfileCase> {};

// Takes the layout from the encoded header itself, checks the profile's fields and bytes against
// it, then decodes the file to see that the colour space survives the round trip.
TEST_P(WrittenProfile, FollowsThePixelsWhereTheVersion5HeaderPoints) {
    const WrittenProfileCase& c = GetParam();
    Image image = SmallPicture(c.Bits);
    image.Colour = ColourSpace{};
    image.Colour->Type = c.Type;
    image.Colour->Intent = kIntentBusiness;
    image.Colour->Profile = c.Profile;
    const std::vector<std::uint8_t> file = Encode(image);

    const std::size_t pixelOffset = U32(file, 10);
    const std::size_t pixelBytes = U32(file, kV5 + 20);
    EXPECT_EQ(U32(file, kV5), 124u);
    EXPECT_EQ(pixelBytes, RowBytes(3, c.Bits) * 2);
    EXPECT_EQ(U32(file, kTypeAt), c.Type);
    EXPECT_EQ(U32(file, kIntentAt), kIntentBusiness);
    // The field counts from the bitmap header, not from the start of the file, hence the
    // subtraction: pixels at byte 138 that take 24 bytes make it 148. Without a profile it must be
    // 0.
    EXPECT_EQ(U32(file, kProfileOffsetAt), c.Stored.empty() ? 0 : pixelOffset + pixelBytes - kV5);
    EXPECT_EQ(U32(file, kProfileSizeAt), c.Stored.size());
    // Nothing may follow the profile. Stopping here on a wrong size also keeps the iterator
    // arithmetic below inside the file.
    ASSERT_EQ(file.size(), pixelOffset + pixelBytes + c.Stored.size());
    EXPECT_TRUE(std::equal(c.Stored.begin(), c.Stored.end(), file.end() - c.Stored.size()));
    // Reading must drop the zero that writing added to a linked name, or the two profiles would
    // differ.
    EXPECT_EQ(Decode(file).Colour, image.Colour);
}

// Each case has another depth, so the placing is tried behind palette pixels (1 and 8 bits), with
// an alpha mask (32) and with neither (24).
INSTANTIATE_TEST_SUITE_P(
    Kinds, WrittenProfile,
    ::testing::Values(
        WrittenProfileCase{"Embedded", 24, kEmbeddedProfile, {9, 0, 8, 7}, {9, 0, 8, 7}},
        WrittenProfileCase{"EmbeddedWithAlpha", 32, kEmbeddedProfile, {1, 2, 3}, {1, 2, 3}},
        WrittenProfileCase{
            "LinkedEndsInAZero", 8, kLinkedProfile, {'p', '.', 'i'}, {'p', '.', 'i', 0}},
        WrittenProfileCase{"SrgbHasNone", 1, kSrgb, {}, {}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(ColourSpaceWrite, AnAlphaMaskGoesInsideTheVersion5Header) {
    Image image = SmallPicture(32);
    image.Colour = ColourSpace{};
    image.Colour->Type = kSrgb;
    image.Colour->Intent = kIntentImages;
    const std::vector<std::uint8_t> file = Encode(image);
    EXPECT_EQ(U32(file, kV5 + 16), 3u);  // bit fields
    // The masks start at byte 40 of the header, red first and alpha fourth: 40 + 3 x 4 = 52.
    EXPECT_EQ(U32(file, kV5 + 40), 0x00FF0000u);
    EXPECT_EQ(U32(file, kV5 + 52), 0xFF000000u);
    // Pixels that start right behind the 124-byte header leave no room for a second set of masks
    // outside it.
    EXPECT_EQ(U32(file, 10), 14u + 124u);
}

// Plain 24-bit pixels need only the 40-byte header. An alpha mask takes the 108-byte one, which
// has a colour space field to fill, and sRGB goes there.
TEST(ColourSpaceWrite, APictureWithoutOneKeepsTheShortestHeader) {
    EXPECT_EQ(U32(Encode(SmallPicture(24)), kV5), 40u);
    const std::vector<std::uint8_t> alpha = Encode(SmallPicture(32));
    EXPECT_EQ(U32(alpha, kV5), 108u);
    EXPECT_EQ(U32(alpha, kTypeAt), kSrgb);
}

TEST(ColourSpaceWrite, AVersion4ColourSpaceIsWrittenBackAsItWas) {
    const std::vector<std::uint8_t> original = ReadBytes(DataDir() / "good/pal8v4.bmp");
    const std::vector<std::uint8_t> written = Encode(Decode(original));
    ASSERT_EQ(U32(written, kV5), 108u);
    // Compares bytes 70 to 121, from the colour space type through the endpoints to the last
    // gamma, where the version 4 header ends.
    EXPECT_TRUE(std::equal(original.begin() + kTypeAt, original.begin() + kV5 + 108,
                           written.begin() + kTypeAt));
}

}  // namespace
}  // namespace bmp::testing
