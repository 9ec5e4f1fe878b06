// Converting between BMP and PNG changes no pixel: colour and alpha of every pixel are the same on
// each side. PNG files are read by Qt, an independent reader; BMP files by Qt too, except that a
// BMP made from a PNG is judged as the program's own BMP reader shows it (Qt widens 5- and 6-bit
// channels by shifting, not to the nearest level).
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <string>
#include <vector>

#include "formats/bmp/ChannelShape.h"
#include "tests/cli/CliRunner.h"
#include "tests/support/PngFixtures.h"

namespace {

QImage ReadWithQt(const std::string& file) {
    QImage image(QString::fromStdString(file));
    return image.convertToFormat(QImage::Format_ARGB32);
}

void ExpectSamePixels(const QImage& actual, const QImage& expected) {
    ASSERT_FALSE(expected.isNull());
    ASSERT_FALSE(actual.isNull());
    ASSERT_EQ(actual.size(), expected.size());
    int differing = 0;
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            const QRgb a = actual.pixel(x, y);
            const QRgb e = expected.pixel(x, y);
            // A fully transparent pixel shows no colour, whatever it stores.
            const bool same = a == e || (qAlpha(a) == 0 && qAlpha(e) == 0);
            if (!same && differing++ < 3) {
                ADD_FAILURE() << "at " << x << ", " << y << ": " << std::hex << actual.pixel(x, y)
                              << " instead of " << expected.pixel(x, y);
            }
        }
    }
    EXPECT_EQ(differing, 0);
}

QImage AsTheBmpReaderShows(const std::string& file) {
    const bmp::Image image = DecodeFile(file);
    const auto alpha = bmp::detail::ChannelShape::Of(image.Masks.Alpha);
    QImage shown(image.Width, image.Height, QImage::Format_ARGB32);
    for (int y = 0; y < image.Height; ++y) {
        for (int x = 0; x < image.Width; ++x) {
            const std::uint32_t value = image.At(x, y);
            const std::uint32_t opacity = alpha.Bits > 0 ? alpha.Widen(value) : 255;
            shown.setPixel(x, y, opacity << 24 | bmp::RgbOfValue(image, value));
        }
    }
    return shown;
}

std::vector<PngFixture> EightBitsOrLess() {
    std::vector<PngFixture> fixtures;
    for (const PngFixture& fixture : PngFixtures()) {
        if (fixture.Depth <= 8) {
            fixtures.push_back(fixture);
        }
    }
    return fixtures;
}

class PngToBmp : public testing::TestWithParam<PngFixture> {};

TEST_P(PngToBmp, ShowsTheSamePixels) {
    const std::string input = PngFixturePath(GetParam().File);
    const TempFolder dir;
    const CliResult result = RunCli({"scramble", "-n", "0", input, dir / "out.bmp"});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    ExpectSamePixels(ReadWithQt(dir / "out.bmp"), ReadWithQt(input));
}

INSTANTIATE_TEST_SUITE_P(EightBitsOrLess, PngToBmp, testing::ValuesIn(EightBitsOrLess()),
                         [](const auto& info) { return PngCaseName(info.param); });

class BmpToPng : public testing::TestWithParam<std::string> {};

// After the same number of steps, whichever format the result is written in.
TEST_P(BmpToPng, ShowsTheSamePixelsAsTheBmpResult) {
    const std::string input = TestPicture(GetParam());
    const TempFolder dir;
    ASSERT_EQ(RunCli({"scramble", "-n", "7", input, dir / "out.bmp"}).ExitCode, 0);
    const CliResult result = RunCli({"scramble", "-n", "7", input, dir / "out.png"});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    ExpectSamePixels(ReadWithQt(dir / "out.png"), AsTheBmpReaderShows(dir / "out.bmp"));
}

INSTANTIATE_TEST_SUITE_P(EveryBmpDepth, BmpToPng,
                         testing::Values("pal1-10.bmp", "pal4-12.bmp", "pal8-18.bmp",
                                         "pal8rle-16.bmp", "rgb16-15.bmp", "rgb24-20.bmp",
                                         "rgb32-13.bmp"),
                         [](const auto& info) {
                             std::string name = info.param.substr(0, info.param.find('.'));
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace
