// A picture file's headers decide whatever they can, before its pixels are paid for.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/permutation/Period.h"
#include "files/FileIo.h"
#include "formats/SquarePictureFile.h"
#include "formats/bmp/BmpImage.h"
#include "tests/support/LargestAllocation.h"

namespace formats {
namespace {

// A run-length file of 64 bytes that claims 268435456 x 1 pixels: 1 GB once decoded.
const std::string kWideClaim = TORVELLE_TEST_DATA "/graphics/wide-rle8.bmp";

TEST(HeadersFirst, ANonSquareClaimIsRefusedBeforeItsPixelsAreAllocated) {
    largest_allocation::Reset();
    EXPECT_THROW(LoadSquarePicture(kWideClaim), ENotSquare);
    EXPECT_LT(largest_allocation::Bytes(), std::size_t{1} << 20);
}

TEST(HeadersFirst, TheSideOfAFileComesFromItsHeadersAlone) {
    const std::filesystem::path file =
        std::filesystem::path(testing::TempDir()) / "torvelle-side-1024.bmp";
    bmp::Image image;
    image.Width = image.Height = 1024;
    image.BitsPerPixel = 24;
    image.Values.assign(std::size_t{1024} * 1024, 0x123456);
    files::WriteOutputFile(file.string(), bmp::Encode(image));

    largest_allocation::Reset();
    EXPECT_EQ(engine::ToralPeriod(SquareSideOf(file.string())), engine::ToralPeriod(1024));
    // Far below the 3 MB file (the period's own work takes a little).
    EXPECT_LT(largest_allocation::Bytes(), std::size_t{1} << 20);
    std::filesystem::remove(file);
}

TEST(HeadersFirst, TheSideOfANonSquareClaimIsRefused) {
    EXPECT_THROW(SquareSideOf(kWideClaim), ENotSquare);
}

// A PNG header of 16384 x 8192 pixels and nothing after it: refused as not square, not as cut.
TEST(HeadersFirst, ANonSquarePngClaimIsRefusedBeforeItsPixelsAreAllocated) {
    const std::string claim = TORVELLE_TEST_DATA "/png/bad/headers-only-16384x8192.png";
    largest_allocation::Reset();
    EXPECT_THROW(LoadSquarePicture(claim), ENotSquare);
    EXPECT_THROW(SquareSideOf(claim), ENotSquare);
    EXPECT_LT(largest_allocation::Bytes(), std::size_t{1} << 20);
}

}  // namespace
}  // namespace formats
