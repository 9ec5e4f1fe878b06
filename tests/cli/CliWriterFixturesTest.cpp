// Files from other writers (tests/data/bmp/writers) through the real program, among them the
// run-length files of ImageMagick and GraphicsMagick whose rows carry their padding as pixels:
// every one must run exactly and be written at its own depth, with its palette and masks.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/permutation/Period.h"
#include "tests/bmp/BmpTestFiles.h"
#include "tests/bmp/WriterFixtures.h"
#include "tests/cli/CliRunner.h"

namespace {

using bmp::testing::WriterFixture;

std::string FixturePath(const WriterFixture& fixture) {
    return (bmp::testing::WritersDir() / fixture.File).string();
}

void ExpectCleanRun(const CliResult& result) {
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Err, "");
    EXPECT_EQ(result.Out, "");
}

class CliWriterFixtures : public testing::TestWithParam<WriterFixture> {};

TEST_P(CliWriterFixtures, FullPeriodWritesTheOriginalBackAtItsDepth) {
    const std::string input = FixturePath(GetParam());
    const bmp::Image original = DecodeFile(input);
    const std::uint64_t period = engine::ToralPeriod(static_cast<std::uint32_t>(original.Width));
    const TempFolder dir;
    ExpectCleanRun(RunCli({"scramble", "-n", std::to_string(period), input, dir / "out.bmp"}));
    const bmp::Image written = DecodeFile(dir / "out.bmp");
    EXPECT_EQ(written.BitsPerPixel, GetParam().Bits);
    ExpectSameStoredPicture(written, original);
}

TEST_P(CliWriterFixtures, StepsForwardLikeTheWindowAndBackToTheOriginal) {
    const std::string input = FixturePath(GetParam());
    const bmp::Image original = DecodeFile(input);
    const TempFolder dir;
    ExpectCleanRun(RunCli({"scramble", "-n", "5", input, dir / "s.bmp"}));
    bmp::Image expected = original;
    expected.Values = MovedByWindowRun(original, 5);
    ExpectSameStoredPicture(DecodeFile(dir / "s.bmp"), expected);

    ExpectCleanRun(RunCli({"unscramble", "-n", "5", dir / "s.bmp", dir / "u.bmp"}));
    ExpectSameStoredPicture(DecodeFile(dir / "u.bmp"), original);
}

INSTANTIATE_TEST_SUITE_P(Writers, CliWriterFixtures,
                         testing::ValuesIn(bmp::testing::WriterFixtures()),
                         [](const auto& info) { return bmp::testing::CaseName(info.param.File); });

}  // namespace
