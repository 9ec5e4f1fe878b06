// Files written by other programs, as a user opens them in the window: each loads and shows what
// it holds, runs exactly, and saves the very file the command line writes for the same count:
// after a whole period, the file loaded, byte for byte.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "engine/permutation/Period.h"
#include "engine/permutation/ShearPermutation.h"
#include "formats/MovingPicture.h"
#include "formats/PictureFile.h"
#include "formats/bmp/BmpFormat.h"
#include "platform/graphics/Graphics.h"
#include "tests/bmp/WriterFixtures.h"
#include "tests/shell/support/FormFixture.h"
#include "tests/shell/support/TestPictures.h"
#include "tests/support/FileBytes.h"

using bmp::testing::WriterFixture;
using testpictures::Scrambled;

namespace {

// `WithParamInterface` adds only the parameter. `TestWithParam` would bring in a second
// `::testing::Test` base beside the one `FormFixture` already has.
class WriterFileInWindow : public FormFixture, public ::testing::WithParamInterface<WriterFixture> {
  protected:
    std::string FixturePath() const {
        return (bmp::testing::WritersDir() / GetParam().File).string();
    }

    // What `torvelle-cli scramble -n <count>` writes for the fixture, through the same library.
    std::vector<std::uint8_t> CommandLineWrites(std::uint64_t count) const {
        formats::PictureFile file = formats::ReadPictureFile(FixturePath());
        // Built before the next statement moves `file` away, since it needs the picture's size.
        // All `count` steps are in this one permutation, so it is applied once.
        const engine::ShearPermutation steps(file.Width(), file.Height(), engine::ShearKey{1, 1},
                                             count);
        formats::MovingPicture picture(std::move(file), formats::BmpFormat());
        const std::span<const std::uint8_t> written = picture.MoveOn(steps, 1);
        // Copied into a vector because the span does not own its bytes and `picture` ends with
        // this function.
        return {written.begin(), written.end()};
    }

    // The window shows the colour of every stored value, whatever the palette's length.
    void ExpectDisplayShows(const bmp::Image& picture) {
        // The sizes are checked first so that no pixel is asked for outside either picture. A
        // failed ASSERT leaves only this helper; the calling test carries on.
        const QImage& display = form->Image1->DisplayImage();
        ASSERT_EQ(display.width(), picture.Width);
        ASSERT_EQ(display.height(), picture.Height);
        for (std::int32_t y = 0; y < picture.Height; ++y) {
            for (std::int32_t x = 0; x < picture.Width; ++x) {
                // A Qt pixel carries alpha in its top byte, so an opaque white 0xFFFFFFFF is
                // masked to 0xFFFFFF before it is compared with a plain RGB value.
                ASSERT_EQ(display.pixel(x, y) & 0xFFFFFFu,
                          bmp::RgbOfValue(picture, picture.At(x, y)))
                    << "at " << x << ", " << y;
            }
        }
    }
};

TEST_P(WriterFileInWindow, LoadsRunsExactlyAndSavesAtItsDepth) {
    Load(FixturePath());
    // An empty list here means that the two notices expected at the end come from the two runs
    // alone, with none from loading or saving.
    ASSERT_EQ(MessageTexts(), std::vector<std::string>{}) << GetParam().Writer;
    const bmp::Image loaded = Shown();
    EXPECT_EQ(form->Label4->Caption(), std::to_string(loaded.Width));
    EXPECT_EQ(loaded.BitsPerPixel, GetParam().Bits);
    ExpectDisplayShows(loaded);

    RunWith("5");
    EXPECT_TRUE(SameColours(Scrambled(loaded, 5), Shown()));
    ExpectDisplayShows(Shown());
    const std::string saved = PathOf("saved.bmp");
    SaveAs(saved);
    EXPECT_TRUE(ReadBytes(saved) == CommandLineWrites(5)) << "saved after 5 steps";

    const auto period = engine::ToralPeriod(static_cast<std::uint32_t>(loaded.Width));
    // Tops the 5 steps already run up to a multiple of the period. With a period of 192 it asks
    // for 187; with 3, 5 % 3 is 2, so 1 more step makes 6, two whole periods. The outer modulo
    // gives 0 rather than a full period when the period divides 5.
    RunWith(std::to_string((period - 5 % period) % period));
    EXPECT_TRUE(SameColours(loaded, Shown()));
    SaveAs(saved);
    EXPECT_TRUE(ReadBytes(saved) == CommandLineWrites(period)) << "saved after a whole period";
    // Run-length fixtures are left out of the comparison with the original bytes. They are still
    // held to the command line's output above and to the decoded depth, palette and values below.
    if (GetParam().Compression != "rle8" && GetParam().Compression != "rle4") {
        EXPECT_TRUE(ReadBytes(saved) == ReadBytes(FixturePath())) << "a whole period changed it";
    }
    const bmp::Image reread = bmp::Decode(ReadBytes(saved));
    EXPECT_EQ(reread.BitsPerPixel, loaded.BitsPerPixel);
    EXPECT_EQ(reread.Palette, loaded.Palette);
    EXPECT_EQ(reread.Values, loaded.Values);
    EXPECT_EQ(MessageTexts(),
              (std::vector<std::string>{"Torvelle completed", "Torvelle completed"}));
}

// GoogleTest accepts only letters, digits and underscores here, so `a-b.bmp` becomes `a_b`. Names
// must also be unique: two fixtures that differ only in extension or punctuation would clash. A
// name without a dot is kept whole, as `rfind` then returns `npos`.
std::string CaseName(const ::testing::TestParamInfo<WriterFixture>& info) {
    std::string name = info.param.File.substr(0, info.param.File.rfind('.'));
    for (char& c : name) {
        // `isalnum` is undefined for negative values, which a plain `char` outside ASCII can have.
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Writers, WriterFileInWindow,
                         ::testing::ValuesIn(bmp::testing::WriterFixtures()), CaseName);

}  // namespace
