// Commands given while a loaded picture's grid is still being built, after the picture itself is
// shown: each waits for the grid and gives exactly what it gives once the load has finished.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/permutation/Period.h"
#include "tests/cli/CliRunner.h"
#include "tests/shell/support/FormFixture.h"
#include "tests/shell/support/TestPictures.h"
#include "tests/support/FileBytes.h"

using testpictures::DistinctColours;
using testpictures::Scrambled;

namespace {

// 512 x 512 is the smallest grid that two threads build.
constexpr std::int32_t kSide = 512;

class LoadUnderWay : public FormFixture {
  protected:
    const bmp::Image large = DistinctColours(kSide, kSide);
};

TEST_F(LoadUnderWay, RunPressedAtOnceMovesTheWholePictureAndSavesWhatTheCommandLineWrites) {
    const std::string path = WritePicture("picture.bmp", large);
    LoadWithoutWaiting(path);
    ASSERT_TRUE(form->LoadInProgress());

    RunWith("5");

    EXPECT_FALSE(form->LoadInProgress());
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Torvelle completed"});
    EXPECT_TRUE(SameColours(Scrambled(large, 5), Shown()));
    const std::string saved = PathOf("saved.bmp");
    SaveAs(saved);
    const CliResult commandLine = RunCli({"scramble", "-n", "5", path, PathOf("cli.bmp")});
    ASSERT_EQ(commandLine.ExitCode, 0) << commandLine.Err;
    EXPECT_TRUE(ReadBytes(saved) == ReadBytes(PathOf("cli.bmp")));
    // Every record was in the grid: the rest of the period brings the picture back.
    const auto period = engine::ToralPeriod(static_cast<std::uint32_t>(kSide));
    RunWith(std::to_string(period - 5));
    EXPECT_TRUE(SameColours(large, Shown()));
}

TEST_F(LoadUnderWay, SecondLoadAtOnceShowsTheSecondPictureWithItsOwnGrid) {
    const bmp::Image second = DistinctColours(64, 64);
    LoadWithoutWaiting(WritePicture("first.bmp", large));
    ASSERT_TRUE(form->LoadInProgress());

    Load(WritePicture("second.bmp", second));

    EXPECT_EQ(form->Label4->Caption(), "64");
    EXPECT_TRUE(SameColours(second, Shown()));
    RunWith("3");
    EXPECT_TRUE(SameColours(Scrambled(second, 3), Shown()));
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Torvelle completed"});
}

TEST_F(LoadUnderWay, RefusedLoadAtOnceKeepsThePictureLoadedAndItsGrid) {
    LoadWithoutWaiting(WritePicture("picture.bmp", large));
    ASSERT_TRUE(form->LoadInProgress());

    Load(WritePicture("wide.bmp", DistinctColours(20, 10)));

    EXPECT_EQ(MessageTexts(),
              std::vector<std::string>{"Picture is not of square dimensions. Torvelle is unable to "
                                       "proceed."});
    EXPECT_EQ(form->Label4->Caption(), "512");
    RunWith("2");
    EXPECT_TRUE(SameColours(Scrambled(large, 2), Shown()));
}

}  // namespace
