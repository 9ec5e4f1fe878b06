// Moving a PNG picture's pixels, for every colour type and depth: each pixel's bytes move whole to
// where the map sends them, and a whole period, taken one step at a time or in two moves, gives
// back the picture read from the file.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <numeric>
#include <vector>

#include "engine/permutation/Period.h"
#include "engine/permutation/ShearPermutation.h"
#include "files/FileIo.h"
#include "formats/PictureMove.h"
#include "formats/png/PngImage.h"
#include "tests/support/PictureReference.h"
#include "tests/support/PngAssertions.h"
#include "tests/support/PngFixtures.h"

namespace {

png::Image Fixture(const PngFixture& fixture) {
    return png::Decode(files::ReadWholeFile(PngFixturePath(fixture.File)));
}

// The pixels after `count` steps of the plain reference map, one step at a time.
std::vector<std::uint8_t> MovedByReference(const png::Image& image, std::uint64_t count) {
    const std::uint32_t n = image.Width;
    std::vector<std::uint32_t> cameFrom(std::size_t{n} * n);
    std::iota(cameFrom.begin(), cameFrom.end(), 0u);
    cameFrom = StepByStep(std::move(cameFrom), n, count);
    const auto bytes = static_cast<std::size_t>(png::BytesPerPixel(image));
    std::vector<std::uint8_t> moved(image.Pixels.size());
    for (std::size_t to = 0; to < cameFrom.size(); ++to) {
        for (std::size_t b = 0; b < bytes; ++b) {
            moved[to * bytes + b] = image.Pixels[cameFrom[to] * bytes + b];
        }
    }
    return moved;
}

// The fixture with every byte of every pixel telling where it came from, as far as the depth
// allows: some fixtures' own pixels stay as they are under the map (at 1 bit on an even side,
// their pattern has the map's symmetry), which would hide a pixel put in the wrong place.
png::Image Patterned(const PngFixture& fixture) {
    png::Image image = Fixture(fixture);
    const unsigned limit = fixture.Depth >= 8 ? 256u : 1u << fixture.Depth;
    for (std::size_t i = 0; i < image.Pixels.size(); ++i) {
        image.Pixels[i] = static_cast<std::uint8_t>((i * 2654435761u >> 7) % limit);
    }
    return image;
}

class PngMove : public testing::TestWithParam<PngFixture> {};

TEST_P(PngMove, EveryPixelGoesWhereTheMapSendsIt) {
    const png::Image original = Patterned(GetParam());
    for (const std::uint64_t count : {1u, 7u}) {
        png::Image image = original;
        formats::MovePixels(image, engine::ShearPermutation(image.Width, image.Width, {}, count));
        ASSERT_NE(image.Pixels, original.Pixels) << count << " steps";
        EXPECT_EQ(image.Pixels, MovedByReference(original, count)) << count << " steps";
        ExpectSamePngChunks(image, original);
    }
}

TEST_P(PngMove, AWholePeriodGivesBackThePicture) {
    const png::Image original = Fixture(GetParam());
    const std::uint64_t period = engine::ToralPeriod(original.Width);
    png::Image image = original;
    const engine::ShearPermutation oneStep(image.Width, image.Width, {}, 1);
    ASSERT_FALSE(oneStep.KnownToMoveNothing());
    formats::MovePixels(image, oneStep);
    ASSERT_EQ(image.Pixels, MovedByReference(original, 1));
    for (std::uint64_t step = 1; step < period; ++step) {
        formats::MovePixels(image, oneStep);
    }
    ExpectSamePng(image, original);

    // The same period in two moves: all but one step at once, then the step left.
    formats::MovePixels(image, engine::ShearPermutation(image.Width, image.Width, {}, period - 1));
    ASSERT_EQ(image.Pixels, MovedByReference(original, period - 1));
    formats::MovePixels(image, oneStep);
    ExpectSamePng(image, original);
}

INSTANTIATE_TEST_SUITE_P(AllColourTypes, PngMove, testing::ValuesIn(PngFixtures()),
                         [](const auto& info) { return PngCaseName(info.param); });

TEST(PngMoveRefusal, APictureOfAnotherSideIsRefused) {
    png::Image image = Fixture(PngFixtures().front());
    EXPECT_THROW(formats::MovePixels(
                     image, engine::ShearPermutation(image.Width + 1, image.Width + 1, {}, 1)),
                 std::invalid_argument);
    image.Pixels.pop_back();
    EXPECT_THROW(
        formats::MovePixels(image, engine::ShearPermutation(image.Width, image.Width, {}, 1)),
        std::invalid_argument);
}

}  // namespace
