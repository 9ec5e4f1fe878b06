// EncodeHeaders fills the bytes PlanEncode set aside for a picture's headers and palette, and no
// others: given the layout of another picture it refuses rather than write past the headers or
// leave some of their bytes as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "formats/bmp/BmpImage.h"

namespace bmp::testing {
namespace {

constexpr std::uint8_t kUntouched = 0xEE;

Image Indexed(std::size_t paletteEntries) {
    Image image;
    image.Width = 4;
    image.Height = 4;
    image.BitsPerPixel = 8;
    for (std::size_t i = 0; i < paletteEntries; ++i) {
        image.Palette.push_back(static_cast<std::uint32_t>(0x010203 * (i + 1)));
    }
    image.Values.assign(16, 0);
    return image;
}

TEST(EncodeHeaders, FillsEveryByteBeforeThePixelsAndNoneAfter) {
    const Image image = Indexed(4);
    const EncodedLayout layout = PlanEncode(image);
    std::vector<std::uint8_t> file(layout.FileSize, kUntouched);
    EncodeHeaders(image, layout, file);
    const std::vector<std::uint8_t> encoded = Encode(image);
    EXPECT_TRUE(std::equal(file.begin(), file.begin() + layout.PixelOffset, encoded.begin()));
    EXPECT_TRUE(std::all_of(file.begin() + layout.PixelOffset, file.end(),
                            [](std::uint8_t byte) { return byte == kUntouched; }));
}

struct OtherPictureCase {
    const char* Name;
    std::size_t PlannedEntries;
    std::size_t WrittenEntries;
};

class EncodeHeadersRefuses : public ::testing::TestWithParam<OtherPictureCase> {};

TEST_P(EncodeHeadersRefuses, TheLayoutOfAnotherPictureAndWritesNothingPastTheHeaders) {
    const EncodedLayout layout = PlanEncode(Indexed(GetParam().PlannedEntries));
    std::vector<std::uint8_t> file(layout.FileSize, kUntouched);
    try {
        EncodeHeaders(Indexed(GetParam().WrittenEntries), layout, file);
        FAIL() << "a layout planned for another picture was taken";
    } catch (const std::invalid_argument& refusal) {
        EXPECT_EQ(std::string(refusal.what()), "the layout was planned for another picture");
    }
    EXPECT_TRUE(std::all_of(file.begin() + layout.PixelOffset, file.end(),
                            [](std::uint8_t byte) { return byte == kUntouched; }));
}

INSTANTIATE_TEST_SUITE_P(Palettes, EncodeHeadersRefuses,
                         ::testing::Values(OtherPictureCase{"LongerPalette", 4, 5},
                                           OtherPictureCase{"ShorterPalette", 4, 3}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace bmp::testing
