// Signals in the middle of a write: the real program, stopped while it writes its output, leaves
// the old output or the whole new one and nothing else. The emulator handles its guest's signals
// and open files itself, so these cases are a program of their own that only runs natively.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "files/FileIo.h"
#include "formats/bmp/BmpImage.h"
#include "tests/cli/CliRunner.h"
#include "tests/support/SignalMidWrite.h"

namespace {

namespace fs = std::filesystem;

std::set<std::string> NamesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

std::vector<std::uint8_t> Bytes(const std::string& path) {
    return files::ReadWholeFile(path);
}

// A 4096 x 4096 24-bit picture: 48 MB to write, long enough to be caught at it.
class CliInterrupted : public testing::TestWithParam<int> {
  protected:
    static void SetUpTestSuite() {
        inputs_ = new TempFolder;
        bmp::Image image;
        image.Width = image.Height = 4096;
        image.BitsPerPixel = 24;
        image.Values.resize(std::size_t{4096} * 4096);
        for (std::size_t i = 0; i < image.Values.size(); ++i) {
            image.Values[i] = static_cast<std::uint32_t>(i * 2654435761u) & 0xFFFFFF;
        }
        files::WriteOutputFile(*inputs_ / "large.bmp", bmp::Encode(image));
    }
    static void TearDownTestSuite() {
        delete inputs_;
        inputs_ = nullptr;
    }
    static TempFolder* inputs_;
};

TempFolder* CliInterrupted::inputs_ = nullptr;

TEST_P(CliInterrupted, LeavesTheOldOutputOrTheWholeNewOneAndNothingElse) {
    const int signal = GetParam();
    const std::string input = *inputs_ / "large.bmp";
    const std::vector<std::uint8_t> oldOutput = Bytes(TestPicture("pal1-10.bmp"));
    for (int attempt = 0; attempt < 5; ++attempt) {
        const TempFolder dir;
        const std::string output = dir / "out.bmp";
        fs::copy_file(TestPicture("pal1-10.bmp"), output);
        CliProcess process({"scramble", input, output});

        const MidWriteSignal sent = SignalWhileWriting(process.Pid(), dir.Path(), signal);

        if (!sent.CaughtWriting) {
            continue;  // the write was over before the signal could be sent: try again
        }
        EXPECT_EQ(process.Ended(sent.WaitStatus).ExitCode, 128 + signal);
        EXPECT_EQ(NamesIn(dir.Path()), std::set<std::string>{"out.bmp"});
        const std::vector<std::uint8_t> now = Bytes(output);
        EXPECT_TRUE(now == oldOutput || now.size() == fs::file_size(input))
            << "out.bmp has " << now.size() << " bytes, neither the old file nor the new one";
        return;
    }
    GTEST_SKIP() << "every run had written its output before the signal could be sent";
}

INSTANTIATE_TEST_SUITE_P(Signals, CliInterrupted, testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

}  // namespace
