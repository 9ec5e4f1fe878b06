// A picture file's headers decide whatever they can, before its pixels are paid for.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "files/FileIo.h"
#include "formats/PictureFile.h"
#include "formats/bmp/BmpImage.h"
#include "formats/gif/GifErrors.h"
#include "formats/jpeg/JpegErrors.h"
#include "tests/support/FileBytes.h"
#include "tests/support/JpegSegments.h"
#include "tests/support/LargestAllocation.h"

namespace formats {
namespace {

// A run-length file of 64 bytes that claims 268435456 x 1 pixels: 1 GB once decoded.
const std::string kWideClaim = TORVELLE_TEST_DATA "/graphics/wide-rle8.bmp";

TEST(HeadersFirst, TheSizeOfAFileComesFromItsHeadersAlone) {
    const std::filesystem::path file =
        std::filesystem::path(testing::TempDir()) / "torvelle-size-1024x600.bmp";
    bmp::Image image;
    image.Width = 1024;
    image.Height = 600;
    image.BitsPerPixel = 24;
    image.Values.assign(std::size_t{1024} * 600, 0x123456);
    files::WriteOutputFile(file.string(), bmp::Encode(image));

    largest_allocation::Reset();
    const PictureSize size = SizeOf(file.string());
    EXPECT_EQ(size.Width, 1024u);
    EXPECT_EQ(size.Height, 600u);
    // Far below the 1.8 MB file.
    EXPECT_LT(largest_allocation::Bytes(), std::size_t{1} << 20);
    std::filesystem::remove(file);
}

// Files whose headers claim far more pixels than their bytes hold: a run-length BMP of 64 bytes
// claiming 268435456 x 1 pixels, and a PNG header of 16384 x 8192 pixels with nothing after it.
TEST(HeadersFirst, TheSizeOfALargeClaimIsReadWithoutPayingForItsPixels) {
    struct Claim {
        std::string File;
        std::uint32_t Width;
        std::uint32_t Height;
    };
    for (const Claim& claim :
         {Claim{kWideClaim, 268435456, 1},
          Claim{TORVELLE_TEST_DATA "/png/bad/headers-only-16384x8192.png", 16384, 8192}}) {
        SCOPED_TRACE(claim.File);
        largest_allocation::Reset();
        const PictureSize size = SizeOf(claim.File);
        EXPECT_EQ(size.Width, claim.Width);
        EXPECT_EQ(size.Height, claim.Height);
        EXPECT_LT(largest_allocation::Bytes(), std::size_t{1} << 20);
    }
}

// A JPEG file's size is that of the picture upright, as viewers show it: a camera's portrait
// photo is stored sideways with an EXIF orientation.
TEST(HeadersFirst, AJpegFilesSizeIsItsUprightSize) {
    const PictureSize size = SizeOf(TORVELLE_TEST_DATA "/jpeg/magick-orientation-6.jpg");
    EXPECT_EQ(size.Width, 21u);
    EXPECT_EQ(size.Height, 33u);
}

// A JPEG frame header behind 2.6 MB of metadata, in a file with 8 MB more after its picture (as
// a phone's depth map or second picture): read as far as the frame header, no further.
TEST(HeadersFirst, AJpegFilesHeadersAreReadAsFarAsTheyGoAndNoFurther) {
    const std::filesystem::path file =
        std::filesystem::path(testing::TempDir()) / "torvelle-far-frame-header.jpg";
    auto bytes = jpeg_segments::BeforeFrame(
        ReadBytes(TORVELLE_TEST_DATA "/jpeg/pillow-orientation-6-dpi.jpg"),
        jpeg_segments::Filler(40, 65533));
    bytes.resize(bytes.size() + (std::size_t{8} << 20), 0x5A);
    WriteBytes(file, bytes);

    largest_allocation::Reset();
    const PictureSize size = SizeOf(file.string());
    EXPECT_EQ(size.Width, 21u);
    EXPECT_EQ(size.Height, 33u);
    EXPECT_LT(largest_allocation::Bytes(), std::size_t{6} << 20);
    std::filesystem::remove(file);
}

TEST(HeadersFirst, AJpegClaimOverTheCapIsRefusedFromItsHeaders) {
    largest_allocation::Reset();
    EXPECT_THROW(SizeOf(TORVELLE_TEST_DATA "/jpeg/bad/claims-65520x65520.jpg"), jpeg::EUnsupported);
    EXPECT_LT(largest_allocation::Bytes(), std::size_t{1} << 20);
}

// A GIF picture's descriptor behind 200 KB of comment, in a file with 4 MB more after it: read as
// far as the descriptor, no further.
TEST(HeadersFirst, AGifFilesHeadersAreReadAsFarAsTheyGoAndNoFurther) {
    std::vector<std::uint8_t> bytes = ReadBytes(TORVELLE_TEST_DATA "/gif/pillow-2-19x17.gif");
    constexpr std::size_t kDescriptor = 13 + 4 * 3;  // past the global table of 4 colours
    ASSERT_EQ(bytes.at(kDescriptor), 0x2C);
    std::vector<std::uint8_t> comment{0x21, 0xFE};
    for (int block = 0; block < 800; ++block) {
        comment.push_back(255);
        comment.resize(comment.size() + 255, 'x');
    }
    comment.push_back(0);
    bytes.insert(bytes.begin() + kDescriptor, comment.begin(), comment.end());
    bytes.resize(bytes.size() + (std::size_t{4} << 20), 'y');
    const std::filesystem::path file =
        std::filesystem::path(testing::TempDir()) / "torvelle-far-descriptor.gif";
    WriteBytes(file, bytes);

    largest_allocation::Reset();
    const PictureSize size = SizeOf(file.string());
    EXPECT_EQ(size.Width, 19u);
    EXPECT_EQ(size.Height, 17u);
    EXPECT_LT(largest_allocation::Bytes(), std::size_t{1} << 20);
    std::filesystem::remove(file);
}

TEST(HeadersFirst, AGifScreenOverTheCapIsRefusedFromItsHeaders) {
    largest_allocation::Reset();
    EXPECT_THROW(SizeOf(TORVELLE_TEST_DATA "/gif/bad/claims-65520x65520.gif"), gif::EUnsupported);
    EXPECT_LT(largest_allocation::Bytes(), std::size_t{1} << 20);
}

}  // namespace
}  // namespace formats
