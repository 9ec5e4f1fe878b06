// Every file of the conformance corpus, with what the reader must make of it. Files that show the
// same picture as a plain sibling are compared with it pixel by pixel, so "decodes sensibly"
// means the right picture, not merely no error.
#include <gtest/gtest.h>

#include <string>

#include "formats/bmp/BmpErrors.h"
#include "formats/bmp/BmpImage.h"
#include "tests/bmp/BmpTestFiles.h"
#include "tests/support/FileBytes.h"

namespace bmp::testing {
namespace {

enum class Outcome { Decodes, Truncated, Malformed, Unsupported };

struct CorpusCase {
    std::string File;
    Outcome Expected;
    std::string SameAs = {};  // a sibling with the same picture, or empty
    int Tolerance = 0;        // allowed channel difference from the sibling
};

std::ostream& operator<<(std::ostream& out, const CorpusCase& c) {
    return out << c.File;
}

const CorpusCase kCases[] = {
    {"good/pal1.bmp", Outcome::Decodes},
    {"good/pal1bg.bmp", Outcome::Decodes},
    {"good/pal1wb.bmp", Outcome::Decodes},
    {"good/pal4.bmp", Outcome::Decodes},
    {"good/pal4gs.bmp", Outcome::Decodes},
    {"good/pal4rle.bmp", Outcome::Decodes, "good/pal4.bmp"},
    {"good/pal8-0.bmp", Outcome::Decodes, "good/pal8.bmp"},
    {"good/pal8.bmp", Outcome::Decodes},
    {"good/pal8gs.bmp", Outcome::Decodes},
    {"good/pal8nonsquare.bmp", Outcome::Decodes},
    {"good/pal8os2.bmp", Outcome::Decodes, "good/pal8.bmp"},
    {"good/pal8rle.bmp", Outcome::Decodes, "good/pal8.bmp"},
    {"good/pal8topdown.bmp", Outcome::Decodes, "good/pal8.bmp"},
    {"good/pal8v4.bmp", Outcome::Decodes, "good/pal8.bmp"},
    {"good/pal8v5.bmp", Outcome::Decodes, "good/pal8.bmp"},
    {"good/pal8w124.bmp", Outcome::Decodes},
    {"good/pal8w125.bmp", Outcome::Decodes},
    {"good/pal8w126.bmp", Outcome::Decodes},
    {"good/rgb16-565.bmp", Outcome::Decodes, "good/rgb24.bmp", 4},
    {"good/rgb16-565pal.bmp", Outcome::Decodes, "good/rgb16-565.bmp"},
    {"good/rgb16.bmp", Outcome::Decodes, "good/rgb24.bmp", 4},
    {"good/rgb16bfdef.bmp", Outcome::Decodes, "good/rgb16.bmp"},
    {"good/rgb24.bmp", Outcome::Decodes},
    {"good/rgb24pal.bmp", Outcome::Decodes, "good/rgb24.bmp"},
    {"good/rgb32.bmp", Outcome::Decodes, "good/rgb24.bmp"},
    {"good/rgb32bf.bmp", Outcome::Decodes, "good/rgb24.bmp"},
    {"good/rgb32bfdef.bmp", Outcome::Decodes, "good/rgb24.bmp"},

    {"questionable/pal1huffmsb.bmp", Outcome::Unsupported},
    {"questionable/pal1p1.bmp", Outcome::Decodes},
    {"questionable/pal2.bmp", Outcome::Unsupported},
    {"questionable/pal2color.bmp", Outcome::Unsupported},
    {"questionable/pal4rlecut.bmp", Outcome::Decodes},
    {"questionable/pal4rletrns.bmp", Outcome::Decodes},
    {"questionable/pal8offs.bmp", Outcome::Decodes, "good/pal8.bmp"},
    {"questionable/pal8os2-hs.bmp", Outcome::Decodes, "good/pal8.bmp"},
    {"questionable/pal8os2-sz.bmp", Outcome::Decodes, "good/pal8.bmp"},
    {"questionable/pal8os2sp.bmp", Outcome::Decodes, "good/pal8.bmp"},
    {"questionable/pal8os2v2-16.bmp", Outcome::Decodes, "good/pal8.bmp"},
    {"questionable/pal8os2v2-40sz.bmp", Outcome::Decodes, "good/pal8.bmp"},
    {"questionable/pal8os2v2-sz.bmp", Outcome::Decodes, "good/pal8.bmp"},
    {"questionable/pal8os2v2.bmp", Outcome::Decodes, "good/pal8.bmp"},
    {"questionable/pal8oversizepal.bmp", Outcome::Decodes, "good/pal8.bmp"},
    {"questionable/pal8rlecut.bmp", Outcome::Decodes},
    {"questionable/pal8rletrns.bmp", Outcome::Decodes},
    {"questionable/rgb16-231.bmp", Outcome::Decodes},
    {"questionable/rgb16-3103.bmp", Outcome::Decodes},
    {"questionable/rgb16faketrns.bmp", Outcome::Decodes, "good/rgb16.bmp"},
    {"questionable/rgb24jpeg.bmp", Outcome::Unsupported},
    {"questionable/rgb24largepal.bmp", Outcome::Decodes, "good/rgb24.bmp"},
    {"questionable/rgb24lprof.bmp", Outcome::Decodes, "good/rgb24.bmp"},
    {"questionable/rgb24png.bmp", Outcome::Unsupported},
    {"questionable/rgb24prof.bmp", Outcome::Decodes, "good/rgb24.bmp"},
    {"questionable/rgb24prof2.bmp", Outcome::Decodes},
    {"questionable/rgb24rle24.bmp", Outcome::Unsupported},
    {"questionable/rgb32-111110.bmp", Outcome::Decodes, "good/rgb24.bmp", 1},
    {"questionable/rgb32-7187.bmp", Outcome::Decodes, "good/rgb24.bmp", 1},
    {"questionable/rgb32-xbgr.bmp", Outcome::Decodes, "good/rgb24.bmp"},
    {"questionable/rgb32fakealpha.bmp", Outcome::Decodes, "good/rgb24.bmp"},
    {"questionable/rgb32h52.bmp", Outcome::Decodes, "good/rgb24.bmp"},
    {"questionable/rgba16-1924.bmp", Outcome::Decodes},
    {"questionable/rgba16-4444.bmp", Outcome::Decodes},
    {"questionable/rgba16-5551.bmp", Outcome::Decodes, "good/rgb16.bmp"},
    {"questionable/rgba32-1.bmp", Outcome::Decodes},
    {"questionable/rgba32-1010102.bmp", Outcome::Decodes},
    {"questionable/rgba32-2.bmp", Outcome::Decodes, "questionable/rgba32-1.bmp"},
    {"questionable/rgba32-61754.bmp", Outcome::Decodes},
    {"questionable/rgba32-81284.bmp", Outcome::Decodes, "questionable/rgba32-1.bmp"},
    {"questionable/rgba32abf.bmp", Outcome::Decodes, "questionable/rgba32-1.bmp"},
    {"questionable/rgba32h56.bmp", Outcome::Decodes, "questionable/rgba32-1.bmp"},
    {"questionable/rgba64.bmp", Outcome::Unsupported},

    {"bad/badbitcount.bmp", Outcome::Malformed},
    // Only odd: an image size, file size or density field that lies does not touch the pixels.
    {"bad/badbitssize.bmp", Outcome::Decodes, "good/pal1.bmp"},
    {"bad/baddens1.bmp", Outcome::Decodes, "good/pal1.bmp"},
    {"bad/baddens2.bmp", Outcome::Decodes, "good/pal1.bmp"},
    {"bad/badfilesize.bmp", Outcome::Decodes, "good/pal1.bmp"},
    {"bad/badheadersize.bmp", Outcome::Malformed},
    {"bad/badpalettesize.bmp", Outcome::Truncated},
    {"bad/badplanes.bmp", Outcome::Malformed},
    {"bad/badrle.bmp", Outcome::Malformed},
    {"bad/badrle4.bmp", Outcome::Malformed},
    {"bad/badrle4bis.bmp", Outcome::Malformed},
    {"bad/badrle4ter.bmp", Outcome::Malformed},
    {"bad/badrlebis.bmp", Outcome::Malformed},
    {"bad/badrleter.bmp", Outcome::Malformed},
    {"bad/badwidth.bmp", Outcome::Malformed},
    {"bad/pal8badindex.bmp", Outcome::Malformed},
    {"bad/reallybig.bmp", Outcome::Unsupported},
    {"bad/rgb16-880.bmp", Outcome::Malformed},
    {"bad/rletopdown.bmp", Outcome::Malformed},
    {"bad/shortfile.bmp", Outcome::Truncated},
};

class CorpusTest : public ::testing::TestWithParam<CorpusCase> {};

void ExpectSamePicture(const Image& image, const Image& reference, int tolerance) {
    ASSERT_EQ(image.Width, reference.Width);
    ASSERT_EQ(image.Height, reference.Height);
    int worst = 0;
    for (std::size_t i = 0; i < image.Values.size(); ++i) {
        worst = std::max(worst, ChannelDistance(RgbOfValue(image, image.Values[i]),
                                                RgbOfValue(reference, reference.Values[i])));
    }
    EXPECT_LE(worst, tolerance);
}

TEST_P(CorpusTest, GivesTheExpectedOutcome) {
    const CorpusCase& c = GetParam();
    const std::vector<std::uint8_t> bytes = ReadBytes(DataDir() / c.File);
    try {
        const Image image = Decode(bytes);
        ASSERT_EQ(c.Expected, Outcome::Decodes) << c.File << " decoded but should be refused";
        EXPECT_GT(image.Width, 0);
        EXPECT_GT(image.Height, 0);
        EXPECT_EQ(image.Values.size(), static_cast<std::size_t>(image.Width) * image.Height);
        if (!c.SameAs.empty()) {
            ExpectSamePicture(image, DecodeFile(DataDir() / c.SameAs), c.Tolerance);
        }
    } catch (const ETruncated& refusal) {
        EXPECT_EQ(c.Expected, Outcome::Truncated) << refusal.what();
    } catch (const EMalformed& refusal) {
        EXPECT_EQ(c.Expected, Outcome::Malformed) << refusal.what();
    } catch (const EUnsupported& refusal) {
        EXPECT_EQ(c.Expected, Outcome::Unsupported) << refusal.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return CaseName(info.param.File); });

// The table must name every corpus file, so a file added to the corpus cannot go untested.
TEST(CorpusTableTest, NamesEveryCorpusFile) {
    for (const std::string folder : {"good", "questionable", "bad"}) {
        for (const std::string& name : BmpFilesIn(folder)) {
            const std::string file = folder + "/" + name;
            const bool listed = std::any_of(std::begin(kCases), std::end(kCases),
                                            [&](const CorpusCase& c) { return c.File == file; });
            EXPECT_TRUE(listed) << file;
        }
    }
}

TEST(CorpusDetailTest, KeepsWhatTheWriterNeeds) {
    const Image pal8 = DecodeFile(DataDir() / "good/pal8.bmp");
    EXPECT_EQ(pal8.BitsPerPixel, 8);
    EXPECT_EQ(pal8.Palette.size(), 252u);
    EXPECT_EQ(pal8.Header, HeaderKind::Info);
    EXPECT_EQ(pal8.XPelsPerMeter, 2835);

    const Image os2 = DecodeFile(DataDir() / "good/pal8os2.bmp");
    EXPECT_EQ(os2.Header, HeaderKind::Os2V1);
    EXPECT_EQ(os2.Palette.size(), 256u);

    const Image rle = DecodeFile(DataDir() / "good/pal4rle.bmp");
    EXPECT_EQ(rle.LoadedCompression, Compression::Rle4);
    EXPECT_EQ(rle.Palette.size(), 12u);

    const Image rgb565 = DecodeFile(DataDir() / "good/rgb16-565.bmp");
    EXPECT_EQ(rgb565.Masks.Red, 0xF800u);
    EXPECT_EQ(rgb565.Masks.Green, 0x07E0u);
    EXPECT_EQ(rgb565.Masks.Blue, 0x001Fu);
    EXPECT_EQ(rgb565.LoadedCompression, Compression::Bitfields);

    const Image rgb16 = DecodeFile(DataDir() / "good/rgb16.bmp");
    EXPECT_EQ(rgb16.Masks.Red, 0x7C00u);
    EXPECT_EQ(rgb16.LoadedCompression, Compression::None);

    const Image rgb24pal = DecodeFile(DataDir() / "good/rgb24pal.bmp");
    EXPECT_EQ(rgb24pal.Palette.size(), 256u);

    const Image alpha = DecodeFile(DataDir() / "questionable/rgba32abf.bmp");
    EXPECT_EQ(alpha.Masks.Alpha, 0x00FF0000u);
    EXPECT_EQ(alpha.Masks.Red, 0xFF000000u);

    const Image v5 = DecodeFile(DataDir() / "questionable/rgba32-1.bmp");
    EXPECT_EQ(v5.Header, HeaderKind::V5);
    EXPECT_EQ(v5.Masks.Alpha, 0xFF000000u);

    const Image dens = DecodeFile(DataDir() / "bad/baddens1.bmp");
    EXPECT_EQ(dens.XPelsPerMeter, 30000000);
}

TEST(CorpusDetailTest, OversizedPaletteKeepsTheEntriesAPixelCanAddress) {
    const Image image = DecodeFile(DataDir() / "questionable/pal8oversizepal.bmp");
    EXPECT_EQ(image.Palette.size(), 256u);
}

TEST(CorpusDetailTest, TopDownRowsAreTurnedTheRightWayUp) {
    const Image bottomUp = DecodeFile(DataDir() / "good/pal8.bmp");
    const Image topDown = DecodeFile(DataDir() / "good/pal8topdown.bmp");
    EXPECT_EQ(topDown.Values, bottomUp.Values);
}

}  // namespace
}  // namespace bmp::testing
