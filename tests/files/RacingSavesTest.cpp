// Two saves of one output at once, as two batch commands or the window and a batch command would
// make them (both write through WriteOutputFile): whatever the order of their steps, the output
// ends up one save's whole picture, never a mixture of both.
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/files/SaveScenes.h"

using namespace save_scenes;

namespace {

// Whether `pid` waits for a file lock another process holds, as /proc/locks shows its waiters
// ("1: -> FLOCK  ADVISORY  WRITE <pid> ...").
bool WaitsForALock(pid_t pid) {
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream words(line);
        std::string number, arrow, kind, advisory, access;
        pid_t waiter = 0;
        if (words >> number >> arrow >> kind >> advisory >> access >> waiter && arrow == "->" &&
            waiter == pid) {
            return true;
        }
    }
    return false;
}

enum class SecondSave { Ended, Waiting };

// Lets the second save run until it has ended or waits for the first one's lock.
SecondSave RunUntilEndedOrWaiting(pid_t pid, int& status) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            return SecondSave::Ended;
        }
        if (WaitsForALock(pid)) {
            return SecondSave::Waiting;
        }
        ::sched_yield();  // the saves have the processors first
    }
    ADD_FAILURE() << "the second save neither ended nor waited for a lock";
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return SecondSave::Ended;
}

bool ReachedLock(const StepRecord& record) {
    for (int i = 0; i < record.Count && i < 256; ++i) {
        if (record.Steps[i] == files::SaveStep::Locked) {
            return true;
        }
    }
    return false;
}

void ExpectOneSavesWholePicture(const Scene& scene, const ScratchFolder& folder,
                                const std::vector<fs::path>& linkContents) {
    const std::vector<std::uint8_t> content = Content(scene.Written);
    EXPECT_TRUE(content == NewPicture() || content == OtherNewPicture())
        << "a mixture of " << content.size() << " bytes";
    EXPECT_TRUE(RecoveryCopies(folder).empty());
    ExpectNamesKept(scene, linkContents);
}

class SavesRacing : public ::testing::TestWithParam<SaveWay> {};

// The first save stops at each of its steps in turn; the second runs meanwhile as far as it can,
// then the first goes on. Where the first holds the file's lock, the second must wait for it and
// so write last.
TEST_P(SavesRacing, AtEachStepOfTheFirstLeaveOneWholePicture) {
    const SaveWay& way = GetParam();
    if (way.NeedsRoot && !IsRoot()) {
        GTEST_SKIP() << "needs root to make a file another user may write but not own";
    }
    StepRecord* record = NewSharedStepRecord();
    int waited = 0;
    for (int stopAt = 0;; ++stopAt) {
        ASSERT_LT(stopAt, 64) << "a save of a few pieces passes a few steps";
        *record = StepRecord{};
        record->StopAt = stopAt;
        ScratchFolder folder;
        const Scene scene = Prepare(way, folder);
        const std::vector<fs::path> linkContents = LinkContents(scene);

        const pid_t first = StartSave(scene, NewPicture(), record);
        int firstStatus = 0;
        ASSERT_EQ(::waitpid(first, &firstStatus, WUNTRACED), first);
        const bool stopped = WIFSTOPPED(firstStatus);
        SCOPED_TRACE("first save stopped at step " + std::to_string(stopAt));
        const pid_t second = StartSave(scene, OtherNewPicture(), nullptr);
        int secondStatus = 0;
        const SecondSave outcome = RunUntilEndedOrWaiting(second, secondStatus);
        if (stopped && ReachedLock(*record)) {
            EXPECT_EQ(outcome, SecondSave::Waiting) << "the second save did not wait for the lock";
        }
        if (stopped) {
            ::kill(first, SIGCONT);
            ASSERT_EQ(::waitpid(first, &firstStatus, 0), first);
        }
        if (outcome == SecondSave::Waiting) {
            ++waited;
            ASSERT_EQ(::waitpid(second, &secondStatus, 0), second);
        }
        EXPECT_TRUE(WIFEXITED(firstStatus) && WEXITSTATUS(firstStatus) == 0) << firstStatus;
        EXPECT_TRUE(WIFEXITED(secondStatus) && WEXITSTATUS(secondStatus) == 0) << secondStatus;
        ExpectOneSavesWholePicture(scene, folder, linkContents);
        if (outcome == SecondSave::Waiting) {
            EXPECT_EQ(Content(scene.Written), OtherNewPicture()) << "the waiting save was not last";
        }
        MakeRemovable(folder);
        if (!stopped) {
            break;
        }
    }
    if (way.InPlace) {
        EXPECT_GT(waited, 0);
    }
    ::munmap(record, sizeof(StepRecord));
}

// Both saves started together and left to run, many times: whichever order the system gives
// their steps.
TEST_P(SavesRacing, RunFreelyLeaveOneWholePicture) {
    const SaveWay& way = GetParam();
    if (way.NeedsRoot && !IsRoot()) {
        GTEST_SKIP() << "needs root to make a file another user may write but not own";
    }
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ScratchFolder folder;
        const Scene scene = Prepare(way, folder);
        const std::vector<fs::path> linkContents = LinkContents(scene);
        const pid_t first = StartSave(scene, NewPicture(), nullptr);
        const pid_t second = StartSave(scene, OtherNewPicture(), nullptr);
        for (const pid_t pid : {first, second}) {
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        }
        ExpectOneSavesWholePicture(scene, folder, linkContents);
        MakeRemovable(folder);
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, SavesRacing, ::testing::ValuesIn(SaveWays()), WayName);

}  // namespace
