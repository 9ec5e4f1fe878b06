// Batches spread over several jobs, as a user runs them: whatever the number of jobs, the same
// files and the same failures. More than one job asks for threads whatever the processors, which
// qemu-user cannot run, so these cases are a program of their own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/FileIo.h"
#include "tests/cli/CliRunner.h"
#include "tests/support/PngFixtures.h"

namespace {

// The inputs of a batch, with two that fail among them.
std::vector<std::string> BatchInputs() {
    std::vector<std::string> inputs;
    for (const PngFixture& fixture : PngFixtures()) {
        inputs.push_back(PngFixturePath(fixture.File));
    }
    inputs.insert(inputs.begin() + 3, PngFixturePath("bad/truncated.png"));
    inputs.insert(inputs.begin() + 9, PngFixturePath("bad/bad-crc.png"));
    inputs.push_back(TestPicture("rgb32-13.bmp"));
    return inputs;
}

CliResult RunBatch(const std::string& jobs, const std::string& folder) {
    std::vector<std::string> args{"scramble", "-n", "9", "-j", jobs, "--output-dir", folder};
    const std::vector<std::string> inputs = BatchInputs();
    args.insert(args.end(), inputs.begin(), inputs.end());
    return RunCli(args);
}

TEST(Jobs, AnyNumberOfJobsWritesTheSameFilesAndTellsTheSameFailures) {
    const TempFolder dir;
    const CliResult one = RunBatch("1", dir / "one");
    EXPECT_EQ(one.ExitCode, 1);
    for (const std::string jobs : {"2", "5"}) {
        SCOPED_TRACE(jobs + " jobs");
        const std::string folder = dir / ("jobs" + jobs);
        const CliResult many = RunBatch(jobs, folder);
        EXPECT_EQ(many.ExitCode, 1);
        EXPECT_EQ(many.Err, one.Err);
        ASSERT_EQ(FileNames(folder), FileNames(dir / "one"));
        for (const std::string& name : FileNames(folder)) {
            EXPECT_EQ(files::ReadWholeFile(folder + "/" + name),
                      files::ReadWholeFile(dir / ("one/" + name)))
                << name;
        }
    }
    // The failures are told in the order of the inputs.
    const auto truncated = one.Err.find("truncated.png");
    const auto damaged = one.Err.find("bad-crc.png");
    ASSERT_NE(truncated, std::string::npos) << one.Err;
    ASSERT_NE(damaged, std::string::npos) << one.Err;
    EXPECT_LT(truncated, damaged) << one.Err;
    EXPECT_EQ(FileNames(dir / "one").size(), BatchInputs().size() - 2);
}

TEST(Jobs, ZeroIsWrongUsage) {
    const TempFolder dir;
    const CliResult result =
        RunCli({"scramble", "-j", "0", "--output-dir", dir / "out", PngFixturePath("rgb8-15.png")});
    EXPECT_EQ(result.ExitCode, 2);
    EXPECT_NE(result.Err.find("--jobs"), std::string::npos) << result.Err;
}

}  // namespace
