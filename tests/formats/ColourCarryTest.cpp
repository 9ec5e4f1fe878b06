// The colour description on its way between BMP and PNG: chromaticities and a calibrated BMP's
// endpoints stand for each other as the CIE's RGB to XYZ matrix says, and a PNG's colour chunks
// come back unchanged from a round trip through a BMP file.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "formats/PictureConversion.h"
#include "formats/PictureFile.h"
#include "formats/bmp/BmpEndpoints.h"
#include "formats/bmp/BmpFormat.h"
#include "formats/png/PngFormat.h"
#include "formats/png/PngImage.h"
#include "tests/support/FileBytes.h"

namespace formats::bmp_entry {
namespace {

// One in the 2.30 fixed point of the endpoints: a stored 0x40000000 reads as 1.0, and 0x4000000 as
// 0.0625.
constexpr double kOne = 1 << 30;

// White comes first, then red, green and blue, each as x and y. The initialisers are positional,
// so a swapped pair would still compile.
const Primaries kSrgb{{0.3127, 0.3290}, {0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}};
const Primaries kAdobeRgb{{0.3127, 0.3290}, {0.64, 0.33}, {0.21, 0.71}, {0.15, 0.06}};
const Primaries kProPhoto{{0.3457, 0.3585}, {0.7347, 0.2653}, {0.1596, 0.8404}, {0.0366, 0.0001}};

// The expected values are rounded to four decimals, so the tolerance leaves room for that rounding
// and for small differences in the matrix they come from.
void ExpectXyz(const bmp::CieXyz& actual, double x, double y, double z) {
    EXPECT_NEAR(actual.X / kOne, x, 3e-4);
    EXPECT_NEAR(actual.Y / kOne, y, 3e-4);
    EXPECT_NEAR(actual.Z / kOne, z, 3e-4);
}

// The endpoints are scaled so that together they make the white at Y = 1: the three Y values add
// up to 1, and the X values to 0.9505, which is 0.3127 / 0.3290.
TEST(Endpoints, OfSrgbAreTheColumnsOfItsRgbToXyzMatrix) {
    const std::optional<Endpoints> endpoints = EndpointsOf(kSrgb);
    ASSERT_TRUE(endpoints.has_value());
    ExpectXyz(endpoints->Red, 0.4124, 0.2126, 0.0193);
    ExpectXyz(endpoints->Green, 0.3576, 0.7152, 0.1192);
    ExpectXyz(endpoints->Blue, 0.1805, 0.0722, 0.9505);
}

// Blue's y of 0.0001 leaves it a Y of only about 0.0000855, some 92,000 units of 2.30 fixed point,
// so coarse rounding would show here first.
TEST(Endpoints, OfProPhotoKeepTheBluePrimaryNearTheEdge) {
    const std::optional<Endpoints> endpoints = EndpointsOf(kProPhoto);
    ASSERT_TRUE(endpoints.has_value());
    ExpectXyz(endpoints->Red, 0.7977, 0.2880, 0.0000);
    ExpectXyz(endpoints->Blue, 0.0313, 0.0001, 0.8249);
}

// One unit of 2.30 fixed point is about 1e-9, so this allows for the rounding of the stored
// endpoints and little more.
void ExpectNear(const Chromaticity& actual, const Chromaticity& expected) {
    EXPECT_NEAR(actual.X, expected.X, 1e-8);
    EXPECT_NEAR(actual.Y, expected.Y, 1e-8);
}

class EndpointsRoundTrip : public ::testing::TestWithParam<Primaries> {};

// PrimariesOf is given no white, so the white has to come back from the sum of the three
// endpoints.
TEST_P(EndpointsRoundTrip, GiveBackTheChromaticitiesTheyWereMadeOf) {
    const std::optional<Endpoints> endpoints = EndpointsOf(GetParam());
    ASSERT_TRUE(endpoints.has_value());
    const std::optional<Primaries> back = PrimariesOf(*endpoints);
    ASSERT_TRUE(back.has_value());
    ExpectNear(back->White, GetParam().White);
    ExpectNear(back->Red, GetParam().Red);
    ExpectNear(back->Green, GetParam().Green);
    ExpectNear(back->Blue, GetParam().Blue);
}

INSTANTIATE_TEST_SUITE_P(Spaces, EndpointsRoundTrip,
                         ::testing::Values(kSrgb, kAdobeRgb, kProPhoto));

// The last two cases are the sRGB values with only blue's y or the white changed, so that change
// alone must cause the refusal.
TEST(Endpoints, NoneForPrimariesNoEndpointsCanGive) {
    // On one line: no mix of them makes the white.
    EXPECT_FALSE(EndpointsOf({{0.3127, 0.329}, {0.2, 0.2}, {0.3, 0.3}, {0.4, 0.4}}));
    // A y of 0 has no XYZ with Y = 1.
    EXPECT_FALSE(EndpointsOf({{0.3127, 0.329}, {0.64, 0.33}, {0.3, 0.6}, {0.15, 0.0}}));
    // A white this blue (Z = 11 at Y = 1) needs a blue beyond the 2 of 2.30 fixed point.
    EXPECT_FALSE(EndpointsOf({{0.16, 0.07}, {0.64, 0.33}, {0.3, 0.6}, {0.15, 0.06}}));
}

// A chromaticity divides by X + Y + Z. Green's sum is 0 in the first case. In the second, red's is
// negative, yet dividing would give a plausible x = 2/3, y = 1/3, so the sign has to be checked
// before the division.
TEST(Endpoints, WithoutAnyLightGiveNoChromaticities) {
    EXPECT_FALSE(PrimariesOf({{0x4000000, 0x2000000, 0}, {}, {0, 0, 0x40000000}}));
    EXPECT_FALSE(PrimariesOf({{-0x4000000, -0x2000000, 0}, {0, 0x40000000, 0}, {0, 0, 1}}));
}

// The picture is encoded to BMP bytes and decoded from them again, so only what the BMP file
// itself holds can reach the second PNG.
std::vector<std::uint8_t> ThroughBmp(const std::string& name) {
    const std::string path = std::string(TORVELLE_TEST_DATA "/cli/colour/") + name;
    const std::vector<std::uint8_t> bmp =
        ConvertTo(LoadPicture(path), BmpFormat()).Picture->Encode();
    const PictureFormat& format = BmpFormat();
    return ConvertTo(format.Decode(bmp, format.ReadHeaders(bmp)), PngFormat()).Picture->Encode();
}

png::Image Fixture(const std::string& name) {
    return png::Decode(ReadBytes(std::string(TORVELLE_TEST_DATA "/cli/colour/") + name));
}

// The equality is exact because PNG keeps chromaticities in steps of 0.00001, far coarser than the
// fixed-point error. Asserting the original's chromaticities keeps two empty values from passing
// as equal.
TEST(PngThroughBmp, GammaAndChromaticitiesComeBackUnchanged) {
    const png::Image original = Fixture("pil-gama-chrm.png");
    const png::Image back = png::Decode(ThroughBmp("pil-gama-chrm.png"));
    ASSERT_TRUE(original.Chroma.has_value());
    EXPECT_EQ(back.Gamma, original.Gamma);
    EXPECT_EQ(back.Chroma, original.Chroma);
    EXPECT_FALSE(back.SrgbIntent.has_value());
    EXPECT_FALSE(back.Icc.has_value());
}

// The expected numbers are in PNG's hundred-thousandths: 45455 is 1 / 2.2, and 31270 is the
// white's x of 0.3127.
TEST(PngThroughBmp, SrgbComesBackWithItsIntent) {
    const png::Image back = png::Decode(ThroughBmp("gm-srgb-relative.png"));
    EXPECT_EQ(back.SrgbIntent, std::uint8_t{1});
    EXPECT_EQ(back.Gamma, 45455u);
    EXPECT_EQ(back.Chroma,
              (png::Chromaticities{31270, 32900, 64000, 33000, 30000, 60000, 15000, 6000}));
}

// Both profiles are asserted before they are dereferenced, and only their bytes are compared.
TEST(PngThroughBmp, TheIccProfileComesBackByteForByte) {
    const png::Image original = Fixture("pil-iccp.png");
    const png::Image back = png::Decode(ThroughBmp("pil-iccp.png"));
    ASSERT_TRUE(original.Icc.has_value());
    ASSERT_TRUE(back.Icc.has_value());
    EXPECT_EQ(back.Icc->Profile, original.Icc->Profile);
    EXPECT_FALSE(back.SrgbIntent.has_value());
}

}  // namespace
}  // namespace formats::bmp_entry
