// Files from other writers (ImageMagick, GraphicsMagick, Pillow, ffmpeg, netpbm, and a few
// written byte by byte where no tool here makes them), each decoded and compared pixel by pixel
// with ImageMagick's decode of the same file, made once and kept beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <string>

#include "formats/bmp/BmpImage.h"
#include "tests/bmp/BmpTestFiles.h"
#include "tests/bmp/WriterFixtures.h"

namespace bmp::testing {
namespace {

Compression CompressionNamed(const std::string& name) {
    if (name == "rle8") {
        return Compression::Rle8;
    }
    if (name == "rle4") {
        return Compression::Rle4;
    }
    return name == "bitfields" ? Compression::Bitfields : Compression::None;
}

HeaderKind HeaderOfSize(std::uint32_t size) {
    switch (size) {
        case 12:
            return HeaderKind::Os2V1;
        case 108:
            return HeaderKind::V4;
        case 124:
            return HeaderKind::V5;
        default:
            return HeaderKind::Info;
    }
}

// ImageMagick widens a channel narrower than 8 bits by shifting it up and repeating its top bits
// (4 bits: 15 becomes 240) where we round to the nearest level (255). Both keep the stored level
// in the top bits, so such channels are compared at the precision the file stores them with.
std::uint32_t AtStoredPrecision(const Image& image, std::uint32_t rgb) {
    if (image.BitsPerPixel != 16 && image.BitsPerPixel != 32) {
        return rgb;
    }
    std::uint32_t kept = 0;
    int shift = 16;
    for (std::uint32_t mask : {image.Masks.Red, image.Masks.Green, image.Masks.Blue}) {
        const int bits = std::min(8, std::popcount(mask));
        const std::uint32_t top = (0xFFu << (8 - bits)) & 0xFFu;
        kept |= rgb & (top << shift);
        shift -= 8;
    }
    return kept;
}

class WriterFixtureTest : public ::testing::TestWithParam<WriterFixture> {};

TEST_P(WriterFixtureTest, DecodesLikeImageMagick) {
    const Image image = DecodeFile(WritersDir() / GetParam().File);
    const RgbPicture reference = ImageMagickDecodeOf(GetParam());
    ASSERT_EQ(image.Width, reference.Width);
    ASSERT_EQ(image.Height, reference.Height);
    for (std::int32_t y = 0; y < image.Height; ++y) {
        for (std::int32_t x = 0; x < image.Width; ++x) {
            const std::uint32_t ours = RgbOfValue(image, image.At(x, y));
            const std::uint32_t theirs =
                reference.Colours[static_cast<std::size_t>(y) * reference.Width + x];
            ASSERT_EQ(AtStoredPrecision(image, ours), AtStoredPrecision(image, theirs))
                << "column " << x << ", row " << y << ": ours " << std::hex << ours
                << ", ImageMagick's " << theirs;
        }
    }
}

// What saving needs to give the file back at its own depth.
TEST_P(WriterFixtureTest, KeepsTheDepthPaletteAndHeaderOfTheFile) {
    const WriterFixture& fixture = GetParam();
    const Image image = DecodeFile(WritersDir() / fixture.File);
    EXPECT_EQ(image.BitsPerPixel, fixture.Bits);
    EXPECT_EQ(image.LoadedCompression, CompressionNamed(fixture.Compression));
    EXPECT_EQ(image.Palette.size(), fixture.PaletteEntries);
    EXPECT_EQ(image.Header, HeaderOfSize(fixture.HeaderSize));
}

INSTANTIATE_TEST_SUITE_P(Writers, WriterFixtureTest, ::testing::ValuesIn(WriterFixtures()),
                         [](const auto& info) { return CaseName(info.param.File); });

// A file added to the folder without a MANIFEST line would go untested.
TEST(WriterManifestTest, ListsEveryFileOfTheFolder) {
    const std::vector<WriterFixture> fixtures = WriterFixtures();
    const std::vector<std::string> files = BmpFilesIn("writers");
    for (const std::string& file : files) {
        EXPECT_TRUE(std::ranges::any_of(fixtures, [&](const WriterFixture& fixture) {
            return fixture.File == file;
        })) << file;
    }
    EXPECT_EQ(fixtures.size(), files.size());
}

}  // namespace
}  // namespace bmp::testing
