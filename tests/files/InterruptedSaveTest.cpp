// Saves cut short by a signal or by the file-size limit: the old file stays whole and no
// temporary file is left, whichever way the file was being written.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "files/FileIo.h"
#include "files/OutputWrites.h"
#include "files/SaveFailure.h"
#include "support/Exceptions.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/SignalMidWrite.h"

using namespace files;

namespace {

namespace fs = std::filesystem;

const std::vector<std::uint8_t> OldContent{'o', 'l', 'd', 0, 1, 2};

// Large enough that writing and flushing it takes a while, so a signal can arrive during it.
const std::vector<std::uint8_t>& LargeContent() {
    // 64 MiB, built on first use in each process. The saves ask for it in the child, so a child
    // forked before the parent has used it fills its own.
    static const std::vector<std::uint8_t> bytes(64 << 20, 0x5A);
    return bytes;
}

// One way a save may be writing when the signal comes.
struct SaveWay {
    const char* Name;
    std::function<void(const ScratchFolder&)> Prepare;  // around target.bmp
    std::function<void(const std::string&)> Save;       // runs in the child process
};

void Replace(const std::string& target) {
    WriteOutputFile(target, LargeContent());
}

// The way taken where the file system has no unnamed temporary files.
void ReplaceThroughNamedTemporary(const std::string& target) {
    // Calling WriteByRename directly forces the named temporary even on a file system that offers
    // unnamed ones.
    WriteByRename(InspectOutput(target), LargeContent(), TemporaryKind::Named);
}

// A second name for the file is what makes WriteOutputFile overwrite it in place: a rename would
// leave other.bmp with the old content.
void HardLink(const ScratchFolder& folder) {
    fs::create_hard_link(folder.File("target.bmp"), folder.File("other.bmp"));
}

void Nothing(const ScratchFolder&) {}

// Replaced and InPlace run the same Save; only the preparation decides which path it takes.
const SaveWay kWays[] = {
    {"Replaced", Nothing, Replace},
    {"ReplacedThroughNamedTemporary", Nothing, ReplaceThroughNamedTemporary},
    {"InPlace", HardLink, Replace},
};

struct InterruptCase {
    SaveWay Way;
    int Signal;
};

void PrintTo(const InterruptCase& c, std::ostream* out) {
    *out << c.Way.Name << " " << strsignal(c.Signal);
}

// The parent gets the child's process id at once, while the save is still running. The child must
// leave by _Exit: returning would carry on with the tests in a second process, and exit would run
// the handlers and flush the buffered output inherited from the parent. Status 2 marks a save that
// threw.
pid_t SaveInChild(const std::function<void(const std::string&)>& save, const std::string& target) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        try {
            save(target);
        } catch (...) {
            std::_Exit(2);
        }
        std::_Exit(0);
    }
    return pid;
}

class SaveInterrupted : public ::testing::TestWithParam<InterruptCase> {};

TEST_P(SaveInterrupted, LeavesTheOldFileOrTheWholeNewOneAndNothingElse) {
    const InterruptCase& c = GetParam();
    // Each attempt starts in a fresh folder, because a save that finished too early has already
    // replaced the old content.
    for (int attempt = 0; attempt < 5; ++attempt) {
        ScratchFolder folder;
        const std::string target = folder.File("target.bmp");
        WriteBytes(target, OldContent);
        c.Way.Prepare(folder);
        // Taken after Prepare, so that other.bmp counts as belonging there and only what the save
        // adds shows up.
        const std::set<std::string> names = folder.Names();

        const MidWriteSignal sent =
            SignalWhileWriting(SaveInChild(c.Way.Save, target), folder.Path(), c.Signal);
        if (!sent.CaughtWriting) {
            continue;  // the save was done before it could be interrupted: try again
        }
        // The child must die of the signal itself. One that cleaned up and then exited with a
        // status, even a failing one, does not pass.
        ASSERT_TRUE(WIFSIGNALED(sent.WaitStatus)) << "status " << sent.WaitStatus;
        EXPECT_EQ(WTERMSIG(sent.WaitStatus), c.Signal);
        EXPECT_EQ(folder.Names(), names);
        // Both contents are right, since the signal may come just before or just after the new
        // file is put in place. Anything between the two is a failure.
        const std::vector<std::uint8_t> content = ReadBytes(target);
        EXPECT_TRUE(content == OldContent || content == LargeContent())
            << "a file of " << content.size() << " bytes, neither old nor new";
        // One save caught while writing is enough; only five misses in a row lead to the skip
        // below.
        return;
    }
    GTEST_SKIP() << "every save ended before the signal could be sent";
}

std::vector<InterruptCase> InterruptCases() {
    std::vector<InterruptCase> cases;
    for (const SaveWay& way : kWays) {
        for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
            cases.push_back({way, signal});
        }
    }
    return cases;
}

// sigabbrev_np leaves out the SIG, giving names such as InPlace_TERM.
INSTANTIATE_TEST_SUITE_P(Cases, SaveInterrupted, ::testing::ValuesIn(InterruptCases()),
                         [](const auto& info) {
                             return std::string(info.param.Way.Name) + "_" +
                                    sigabbrev_np(info.param.Signal);
                         });

// A file cannot be renamed onto a folder, so the save gets as far as its last step and fails
// there. The target is filled in by hand because WriteOutputFile refuses a folder before it writes
// anything.
TEST(SaveInterrupted, NamedTemporaryIsRemovedWhenTheRenameFails) {
    ScratchFolder folder;
    fs::create_directory(folder.File("full"));
    WriteBytes(folder.File("full/inside.bmp"), OldContent);
    OutputTarget target;
    target.FileName = folder.File("full");
    target.FolderPath = folder.Path().string();
    target.Name = "full";
    EXPECT_THROW(WriteByRename(target, OldContent, TemporaryKind::Named), SaveFailure);
    EXPECT_EQ(folder.Names(), std::set<std::string>{"full"});
}

// --- The file-size limit ---------------------------------------------------------------------

struct LimitCase {
    const char* Name;
    std::function<void(const ScratchFolder&)> Prepare;  // target.bmp's old content, if any
};

void PrintTo(const LimitCase& c, std::ostream* out) {
    *out << c.Name;
}

class SaveOverTheFileSizeLimit : public ::testing::TestWithParam<LimitCase> {};

// With the system's default action the process would die of SIGXFSZ half way through the write.
// The limit is set in a child process so that it stays there.
TEST_P(SaveOverTheFileSizeLimit, FailsWithAnErrorAndKeepsTheOldFile) {
    // In this style the child starts the test program anew and runs this test again from its top
    // up to EXPECT_EXIT, instead of going on from a fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ScratchFolder folder;
    const std::string target = folder.File("target.bmp");
    GetParam().Prepare(folder);
    const std::set<std::string> names = folder.Names();
    const bool existed = fs::exists(target);
    // Sixteen times the limit set below, so the write cannot fit.
    const std::vector<std::uint8_t> large(64 * 1024, 0x5A);
    const auto writeUnderTheLimit = [&] {
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        try {
            WriteOutputFile(target, large);
        } catch (const EFCreateError& error) {
            // EXPECT_EXIT matches its pattern against what the child wrote to stderr, so the
            // message has to go there.
            std::fprintf(stderr, "%s\n", error.what());
            // Status 0 stands for the expected refusal; a save that succeeds reaches exit(1) and
            // fails the test.
            std::exit(0);
        }
        std::exit(1);
    };
    // "File too large" is the system's text for EFBIG, which a write past the limit gives once
    // SIGXFSZ no longer ends the process.
    EXPECT_EXIT(writeUnderTheLimit(), ::testing::ExitedWithCode(0),
                "Cannot create file .*target.bmp: File too large");
    EXPECT_EQ(folder.Names(), names);
    if (existed) {
        EXPECT_EQ(ReadBytes(target), OldContent);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveOverTheFileSizeLimit,
    ::testing::Values(LimitCase{"NewFile", [](const ScratchFolder&) {}},
                      LimitCase{"ReplacedFile",
                                [](const ScratchFolder& f) {
                                    WriteBytes(f.File("target.bmp"), OldContent);
                                }},
                      LimitCase{"HardLinkedFileInPlace",
                                [](const ScratchFolder& f) {
                                    WriteBytes(f.File("target.bmp"), OldContent);
                                    fs::create_hard_link(f.File("target.bmp"), f.File("other.bmp"));
                                }},
                      LimitCase{"LinkedFileInPlace",
                                [](const ScratchFolder& f) {
                                    WriteBytes(f.File("real.bmp"), OldContent);
                                    // The link's content is relative and so read from the link's
                                    // own folder, where real.bmp lies.
                                    fs::create_symlink("real.bmp", f.File("target.bmp"));
                                }}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
