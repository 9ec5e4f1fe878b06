// The scramble and unscramble commands, run as the real program on pictures of every depth.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "engine/permutation/Period.h"
#include "tests/cli/CliRunner.h"

namespace {

namespace fs = std::filesystem;

// Square pictures written by ImageMagick: 1, 4 and 8 bits with palettes, 8 bits RLE-compressed,
// 16 bits 5-6-5, 24 bits, and 32 bits with an alpha mask.
const std::vector<std::string> kPictures{"pal1-10.bmp",    "pal4-12.bmp",  "pal8-18.bmp",
                                         "pal8rle-16.bmp", "rgb16-15.bmp", "rgb24-20.bmp",
                                         "rgb32-13.bmp"};

// GoogleTest allows only letters, digits and underscores in the names of parameterised cases, so
// "pal1-10.bmp" becomes "pal1_10".
std::string CaseName(std::string picture) {
    picture = picture.substr(0, picture.find('.'));
    for (char& c : picture) {
        if (c == '-') {
            c = '_';
        }
    }
    return picture;
}

std::uint64_t PeriodOfPicture(const std::string& picture) {
    // The width is enough because the pictures are square.
    return engine::ToralPeriod(static_cast<std::uint32_t>(DecodeFile(TestPicture(picture)).Width));
}

// How a count relates to the picture's period P, so that one table serves every size.
enum class CountKind { One, Seven, PeriodLessOne, Period, TwicePeriod, PeriodPlusThree, Largest };

struct CountCase {
    CountKind Kind;
    const char* Name;
};

void PrintTo(const CountCase& countCase, std::ostream* out) {
    *out << countCase.Name;
}

// Turns a kind into a number once the picture's period is known. For a period of 30, PeriodLessOne
// gives 29, TwicePeriod 60 and PeriodPlusThree 33.
std::uint64_t CountFor(CountKind kind, std::uint64_t period) {
    switch (kind) {
        case CountKind::One:
            return 1;
        case CountKind::Seven:
            return 7;
        case CountKind::PeriodLessOne:
            return period - 1;
        case CountKind::Period:
            return period;
        case CountKind::TwicePeriod:
            return 2 * period;
        case CountKind::PeriodPlusThree:
            return period + 3;
        case CountKind::Largest:
            // The largest signed 64-bit value, 2^63 - 1. No program could walk that many steps, so
            // it must be reduced by the period first.
            return 9223372036854775807ull;
    }
    // Reached only by a value outside the enumeration.
    return 0;
}

class ScrambleRoundTrip : public testing::TestWithParam<std::tuple<std::string, CountCase>> {};

// Scrambles and unscrambles by the same count through two separate runs, with the file between
// them as their only link.
TEST_P(ScrambleRoundTrip, UnscrambleGivesTheOriginalBack) {
    const auto& [picture, countCase] = GetParam();
    const std::uint64_t period = PeriodOfPicture(picture);
    const std::string count = std::to_string(CountFor(countCase.Kind, period));
    const TempFolder dir;
    const std::string input = TestPicture(picture);

    const CliResult scrambled = RunCli({"scramble", "-n", count, input, dir / "s.bmp"});
    ASSERT_EQ(scrambled.ExitCode, 0) << scrambled.Err;
    // A successful run must print nothing on either stream.
    EXPECT_EQ(scrambled.Out, "");
    EXPECT_EQ(scrambled.Err, "");
    const CliResult restored = RunCli({"unscramble", "-n", count, dir / "s.bmp", dir / "u.bmp"});
    ASSERT_EQ(restored.ExitCode, 0) << restored.Err;

    const bmp::Image original = DecodeFile(input);
    const bmp::Image scrambledImage = DecodeFile(dir / "s.bmp");
    // A multiple of the period moves nothing overall, so Period and TwicePeriod must give the
    // input back. Other counts must change the picture; without that check, a program that only
    // copied files would pass the round trip.
    if (CountFor(countCase.Kind, period) % period == 0) {
        ExpectSameStoredPicture(scrambledImage, original);
    } else {
        EXPECT_NE(scrambledImage.Values, original.Values);
    }
    ExpectSameStoredPicture(DecodeFile(dir / "u.bmp"), original);
}

// Seven pictures with seven counts make 49 cases.
INSTANTIATE_TEST_SUITE_P(
    PicturesAndCounts, ScrambleRoundTrip,
    testing::Combine(testing::ValuesIn(kPictures),
                     testing::Values(CountCase{CountKind::One, "One"},
                                     CountCase{CountKind::Seven, "Seven"},
                                     CountCase{CountKind::PeriodLessOne, "PeriodLessOne"},
                                     CountCase{CountKind::Period, "Period"},
                                     CountCase{CountKind::TwicePeriod, "TwicePeriod"},
                                     CountCase{CountKind::PeriodPlusThree, "PeriodPlusThree"},
                                     CountCase{CountKind::Largest, "Largest"})),
    [](const auto& info) {
        // Joins both parts into a unique name, such as "pal8_18_PeriodPlusThree".
        return CaseName(std::get<0>(info.param)) + "_" + std::get<1>(info.param).Name;
    });

class ScrambleLikeTheWindow : public testing::TestWithParam<std::string> {};

// The one-pass move of the command line puts every pixel where the window's run paints it, and
// the file keeps the input's depth, palette and masks.
TEST_P(ScrambleLikeTheWindow, SameValuesAsTheWindowsRun) {
    const std::string input = TestPicture(GetParam());
    const bmp::Image original = DecodeFile(input);
    // Narrowed because MovedByWindowRun takes a signed 32-bit count.
    const auto period = static_cast<std::int32_t>(PeriodOfPicture(GetParam()));
    const TempFolder dir;
    // The last two counts lie on either side of a full cycle: one step short of the original
    // picture and one step past it, the latter equal to a count of 1.
    for (std::int32_t count : {1, 2, 5, period - 1, period + 1}) {
        SCOPED_TRACE("count " + std::to_string(count));
        const CliResult result =
            RunCli({"scramble", "-n", std::to_string(count), input, dir / "out.bmp"});
        ASSERT_EQ(result.ExitCode, 0) << result.Err;
        // Takes everything but the values from the input, so a changed palette, depth or mask in
        // the output shows up as a difference.
        bmp::Image expected = original;
        expected.Values = MovedByWindowRun(original, count);
        ExpectSameStoredPicture(DecodeFile(dir / "out.bmp"), expected);
    }
}

// Checks the direction of unscramble on its own. The round trip alone would also pass if the two
// commands had swapped directions.
TEST_P(ScrambleLikeTheWindow, UnscrambleStepsBackAlongTheWindowsRun) {
    const std::string input = TestPicture(GetParam());
    const bmp::Image original = DecodeFile(input);
    const auto period = static_cast<std::int32_t>(PeriodOfPicture(GetParam()));
    const TempFolder dir;
    const CliResult result = RunCli({"unscramble", "-n", "3", input, dir / "out.bmp"});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    bmp::Image expected = original;
    // The window's run only goes forward here, so 3 steps back are expressed as the rest of the
    // cycle: with a period of 30, 27 steps forward. The period must be greater than 3.
    expected.Values = MovedByWindowRun(original, period - 3);
    ExpectSameStoredPicture(DecodeFile(dir / "out.bmp"), expected);
}

INSTANTIATE_TEST_SUITE_P(Pictures, ScrambleLikeTheWindow, testing::ValuesIn(kPictures),
                         [](const auto& info) { return CaseName(info.param); });

// Compares two runs of the program with each other; that a count of 1 moves correctly is checked
// against the window's run above.
TEST(Scramble, CountDefaultsToOne) {
    const TempFolder dir;
    const std::string input = TestPicture("rgb24-20.bmp");
    ASSERT_EQ(RunCli({"scramble", input, dir / "default.bmp"}).ExitCode, 0);
    ASSERT_EQ(RunCli({"scramble", "-n", "1", input, dir / "one.bmp"}).ExitCode, 0);
    ExpectSameStoredPicture(DecodeFile(dir / "default.bmp"), DecodeFile(dir / "one.bmp"));
}

// Zero is a valid count and still writes an output file. The input is RLE-compressed, so the
// picture passes through decoding even though nothing moves.
TEST(Scramble, ZeroStepsWritesThePictureUnchanged) {
    const TempFolder dir;
    const std::string input = TestPicture("pal8rle-16.bmp");
    ASSERT_EQ(RunCli({"scramble", "-n", "0", input, dir / "same.bmp"}).ExitCode, 0);
    ExpectSameStoredPicture(DecodeFile(dir / "same.bmp"), DecodeFile(input));
}

TEST(Scramble, OutputMayBeTheInput) {
    const TempFolder dir;
    const std::string picture = dir / "picture.bmp";
    // Works on a copy, since the run overwrites its input and the shared test data must stay as it
    // is.
    fs::copy_file(TestPicture("rgb24-20.bmp"), picture);
    // With one path for both, the whole input must be read before the output replaces it.
    ASSERT_EQ(RunCli({"scramble", "-n", "3", picture, picture}).ExitCode, 0);
    // The same move from the untouched original into another file gives the picture to expect.
    ASSERT_EQ(RunCli({"scramble", "-n", "3", TestPicture("rgb24-20.bmp"), dir / "s.bmp"}).ExitCode,
              0);
    ExpectSameStoredPicture(DecodeFile(picture), DecodeFile(dir / "s.bmp"));

    // Overwrites the same file a second time, now undoing the steps.
    ASSERT_EQ(RunCli({"unscramble", "-n", "3", picture, picture}).ExitCode, 0);
    ExpectSameStoredPicture(DecodeFile(picture), DecodeFile(TestPicture("rgb24-20.bmp")));
    // Written in one step: no temporary file is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 2);
}

TEST(Scramble, SeveralInputsIntoAnOutputFolder) {
    const TempFolder dir;
    // None of these three nested folders exists yet, so the program has to create the whole path.
    const std::string outputs = dir / "made/by/cli";
    const std::vector<std::string> names{"pal1-10.bmp", "rgb24-20.bmp", "rgb32-13.bmp"};
    std::vector<std::string> args{"scramble", "-n", "4", "--output-dir", outputs};
    for (const std::string& name : names) {
        // With --output-dir, every remaining argument is an input and none is taken as the output
        // name.
        args.push_back(TestPicture(name));
    }
    const CliResult result = RunCli(args);
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // Each picture is also scrambled alone, to show that the sizes and depths in one batch do
        // not affect one another. alone.bmp lies outside the output folder and so stays out of the
        // count below.
        ASSERT_EQ(RunCli({"scramble", "-n", "4", TestPicture(name), dir / "alone.bmp"}).ExitCode,
                  0);
        // An output keeps its input's file name inside the folder.
        ExpectSameStoredPicture(DecodeFile((fs::path(outputs) / name).string()),
                                DecodeFile(dir / "alone.bmp"));
    }
    // One file per input and nothing else, such as a leftover temporary file.
    EXPECT_EQ(std::distance(fs::directory_iterator(outputs), fs::directory_iterator()), 3);
}

TEST(Scramble, UnscrambleIntoAnOutputFolderRestoresEveryInput) {
    const TempFolder dir;
    // The two pictures differ in size and depth, yet share one count, so each must be moved and
    // restored by its own side length.
    ASSERT_EQ(RunCli({"scramble", "-n", "11", "--output-dir", dir / "s", TestPicture("pal4-12.bmp"),
                      TestPicture("rgb16-15.bmp")})
                  .ExitCode,
              0);
    // The first run's outputs are the inputs here, and a second folder keeps them from being
    // overwritten.
    ASSERT_EQ(RunCli({"unscramble", "-n", "11", "--output-dir", dir / "u", dir / "s/pal4-12.bmp",
                      dir / "s/rgb16-15.bmp"})
                  .ExitCode,
              0);
    ExpectSameStoredPicture(DecodeFile(dir / "u/pal4-12.bmp"),
                            DecodeFile(TestPicture("pal4-12.bmp")));
    ExpectSameStoredPicture(DecodeFile(dir / "u/rgb16-15.bmp"),
                            DecodeFile(TestPicture("rgb16-15.bmp")));
}

}  // namespace
