// Qt's own BMP reader as the reference: every good corpus file must give Qt's pixels, and every
// file we write must read back in Qt (and ImageMagick, where installed) with our colours.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QString>

#include <bit>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "formats/bmp/BmpImage.h"
#include "tests/bmp/BmpTestFiles.h"
#include "tests/support/FileBytes.h"

namespace bmp::testing {
namespace {

// Qt widens narrow channels by shifting (5-bit 31 gives 248), where we reach 255; the largest
// difference that leaves for a channel of `bits` bits.
int ShiftWideningSlack(int bits) {
    return bits >= 8 ? (bits > 8 ? 1 : 0) : 255 >> bits;
}

// The slack allowed between our colours and Qt's for one picture.
int Slack(const Image& image) {
    if (image.BitsPerPixel != 16 && image.BitsPerPixel != 32) {
        return 0;
    }
    int slack = 0;
    for (std::uint32_t mask : {image.Masks.Red, image.Masks.Green, image.Masks.Blue}) {
        slack = std::max(slack, ShiftWideningSlack(std::popcount(mask)));
    }
    return slack;
}

void ExpectSameColours(const Image& image, const QImage& reference, int slack) {
    ASSERT_EQ(reference.width(), image.Width);
    ASSERT_EQ(reference.height(), image.Height);
    int worst = 0;
    for (std::int32_t y = 0; y < image.Height; ++y) {
        for (std::int32_t x = 0; x < image.Width; ++x) {
            const std::uint32_t ours = RgbOfValue(image, image.At(x, y));
            const std::uint32_t theirs = reference.pixel(x, y) & 0xFFFFFF;
            worst = std::max(worst, ChannelDistance(ours, theirs));
        }
    }
    EXPECT_LE(worst, slack);
}

QImage ReadWithQt(const std::filesystem::path& path) {
    QImageReader reader(QString::fromStdString(path.string()), "bmp");
    return reader.read();
}

QImage ReadWithQt(const std::vector<std::uint8_t>& bytes) {
    QImage image;
    image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()),
                       "BMP");
    return image;
}

class GoodFileTest : public ::testing::TestWithParam<std::string> {};

TEST_P(GoodFileTest, DecodesToQtsPixels) {
    const std::filesystem::path path = DataDir() / "good" / GetParam();
    const QImage reference = ReadWithQt(path);
    ASSERT_FALSE(reference.isNull()) << "Qt cannot read " << path;
    const Image image = DecodeFile(path);
    ExpectSameColours(image, reference, image.BitsPerPixel == 16 ? Slack(image) : 0);
}

INSTANTIATE_TEST_SUITE_P(Corpus, GoodFileTest, ::testing::ValuesIn(BmpFilesIn("good")),
                         [](const auto& info) { return CaseName(info.param); });

// Another reader must see in our copy exactly what it sees in the original: then the copy lost
// nothing that reader understands, whatever its own way of widening odd channels.
class ReadBackTest : public ::testing::TestWithParam<std::string> {};

void ExpectSamePixels(const QImage& copy, const QImage& original) {
    ASSERT_EQ(copy.size(), original.size());
    for (int y = 0; y < original.height(); ++y) {
        for (int x = 0; x < original.width(); ++x) {
            ASSERT_EQ(copy.pixel(x, y), original.pixel(x, y)) << "at " << x << ", " << y;
        }
    }
}

// Originals that a reader gets wrong (the corpus table shows what they really hold), so that
// its reading of them is no reference; our copies of them are checked against our colours.
const std::map<std::string, std::string> kQtMisreads = {
    {"questionable/pal8os2sp.bmp", "reads a full palette where the pixels start"},
    {"questionable/pal4rlecut.bmp", "leaves the pixels an RLE stream skips undefined"},
    {"questionable/pal4rletrns.bmp", "leaves the pixels an RLE stream skips undefined"},
    {"questionable/pal8rlecut.bmp", "leaves the pixels an RLE stream skips undefined"},
    {"questionable/pal8rletrns.bmp", "leaves the pixels an RLE stream skips undefined"},
};
const std::map<std::string, std::string> kImageMagickMisreads = {
    {"questionable/pal8os2v2.bmp", "misplaces the palette of a 64-byte OS/2 header"},
};

// Whether every colour channel of the picture has at most 8 bits, so that another reader's
// colours can be compared with ours up to its way of widening narrow channels.
bool NarrowChannels(const Image& image) {
    if (image.BitsPerPixel != 16 && image.BitsPerPixel != 32) {
        return true;
    }
    for (std::uint32_t mask : {image.Masks.Red, image.Masks.Green, image.Masks.Blue}) {
        if (std::popcount(mask) > 8) {
            return false;
        }
    }
    return true;
}

TEST_P(ReadBackTest, QtReadsEveryCopyWithOurColours) {
    const Image image = DecodeFile(DataDir() / GetParam());
    const QImage copy = ReadWithQt(Encode(image));
    ASSERT_FALSE(copy.isNull()) << "Qt does not read our copy";
    if (NarrowChannels(image)) {
        ExpectSameColours(image, copy, Slack(image));
    }
}

TEST_P(ReadBackTest, QtReadsOurCopyAsItReadsTheOriginal) {
    const std::filesystem::path path = DataDir() / GetParam();
    const QImage original = ReadWithQt(path);
    if (original.isNull()) {
        GTEST_SKIP() << "Qt does not read the original";
    }
    if (kQtMisreads.contains(GetParam())) {
        GTEST_SKIP() << "Qt " << kQtMisreads.at(GetParam());
    }
    const QImage copy = ReadWithQt(Encode(DecodeFile(path)));
    ASSERT_FALSE(copy.isNull()) << "Qt reads the original but not our copy";
    ExpectSamePixels(copy, original);
}

// The picture as ImageMagick's convert reads it, as raw 8-bit RGB, or nothing if it cannot.
std::optional<std::vector<std::uint8_t>> ReadWithImageMagick(const std::filesystem::path& path) {
    const std::string command = "convert 'bmp:" + path.string() + "' -depth 8 rgb:- 2>/dev/null";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> rgb;
    std::uint8_t buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        rgb.insert(rgb.end(), buffer, buffer + n);
    }
    if (pclose(pipe) != 0 || rgb.empty()) {
        return std::nullopt;
    }
    return rgb;
}

bool HaveImageMagick() {
    return std::system("command -v convert > /dev/null 2>&1") == 0;
}

std::optional<std::vector<std::uint8_t>> ReadCopyWithImageMagick(
    const std::vector<std::uint8_t>& bytes, const std::string& name) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("torvelle-bmp-" + CaseName(name) + ".bmp");
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) {
        return std::nullopt;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    std::fclose(out);
    auto rgb = written ? ReadWithImageMagick(path) : std::nullopt;
    std::filesystem::remove(path);
    return rgb;
}

TEST_P(ReadBackTest, ImageMagickReadsEveryCopyWithOurColours) {
    if (!HaveImageMagick()) {
        GTEST_SKIP() << "ImageMagick is not installed";
    }
    const Image image = DecodeFile(DataDir() / GetParam());
    const auto copy = ReadCopyWithImageMagick(Encode(image), GetParam());
    ASSERT_TRUE(copy.has_value()) << "ImageMagick does not read our copy";
    ASSERT_EQ(copy->size(), 3 * image.Values.size());
    if (!NarrowChannels(image)) {
        return;
    }
    int worst = 0;
    for (std::size_t i = 0; i < image.Values.size(); ++i) {
        const std::uint8_t* rgb = copy->data() + 3 * i;
        const std::uint32_t theirs =
            static_cast<std::uint32_t>(rgb[0] << 16 | rgb[1] << 8 | rgb[2]);
        worst = std::max(worst, ChannelDistance(RgbOfValue(image, image.Values[i]), theirs));
    }
    EXPECT_LE(worst, Slack(image));
}

TEST_P(ReadBackTest, ImageMagickReadsOurCopyAsItReadsTheOriginal) {
    if (!HaveImageMagick()) {
        GTEST_SKIP() << "ImageMagick is not installed";
    }
    const std::filesystem::path path = DataDir() / GetParam();
    const auto original = ReadWithImageMagick(path);
    if (!original) {
        GTEST_SKIP() << "ImageMagick does not read the original";
    }
    if (kImageMagickMisreads.contains(GetParam())) {
        GTEST_SKIP() << "ImageMagick " << kImageMagickMisreads.at(GetParam());
    }
    const auto copy = ReadCopyWithImageMagick(Encode(DecodeFile(path)), GetParam());
    ASSERT_TRUE(copy.has_value()) << "ImageMagick reads the original but not our copy";
    EXPECT_TRUE(*copy == *original);
}

// A copy written like its original keeps its headers and, for a run-length file, is compressed
// anew by our own writer: both other readers must see in it what they see in the original.
std::vector<std::uint8_t> CopyLikeOriginal(const std::filesystem::path& path) {
    const std::vector<std::uint8_t> original = ReadBytes(path);
    return EncodeLike(Decode(original), original);
}

TEST_P(ReadBackTest, QtReadsOurCopyWrittenLikeTheOriginalAsItReadsTheOriginal) {
    const std::filesystem::path path = DataDir() / GetParam();
    const QImage original = ReadWithQt(path);
    if (original.isNull() || kQtMisreads.contains(GetParam())) {
        GTEST_SKIP() << "Qt's reading of the original is no reference";
    }
    const QImage copy = ReadWithQt(CopyLikeOriginal(path));
    ASSERT_FALSE(copy.isNull()) << "Qt reads the original but not our copy";
    ExpectSamePixels(copy, original);
}

TEST_P(ReadBackTest, ImageMagickReadsOurCopyWrittenLikeTheOriginalAsItReadsTheOriginal) {
    if (!HaveImageMagick()) {
        GTEST_SKIP() << "ImageMagick is not installed";
    }
    const std::filesystem::path path = DataDir() / GetParam();
    const auto original = ReadWithImageMagick(path);
    if (!original || kImageMagickMisreads.contains(GetParam())) {
        GTEST_SKIP() << "ImageMagick's reading of the original is no reference";
    }
    const auto copy = ReadCopyWithImageMagick(CopyLikeOriginal(path), GetParam());
    ASSERT_TRUE(copy.has_value()) << "ImageMagick reads the original but not our copy";
    EXPECT_TRUE(*copy == *original);
}

INSTANTIATE_TEST_SUITE_P(Corpus, ReadBackTest, ::testing::ValuesIn(DecodableCorpusFiles()),
                         [](const auto& info) { return CaseName(info.param); });

}  // namespace
}  // namespace bmp::testing
