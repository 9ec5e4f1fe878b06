// Saves killed (SIGKILL, as a crash or `kill -9` ends them) at every step they pass, for every way
// of writing: one whole picture always survives, the file's old or new one, or where the file was
// half overwritten in place, the recovery copy's.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "tests/files/SaveScenes.h"

using namespace save_scenes;

namespace {

class SaveKilled : public ::testing::TestWithParam<SaveWay> {};

// What one kill left behind, judged; returns whether the file itself was whole.
bool ExpectOneWholePicture(const SaveWay& way, const Scene& scene,
                           const std::vector<fs::path>& linkContents, const ScratchFolder& folder) {
    const auto content = ContentOf(scene.Written);
    const bool whole = content
                           ? (*content == NewPicture() || (way.HasOld && *content == OldPicture()))
                           : !way.HasOld;
    const std::vector<fs::path> copies = RecoveryCopies(folder);
    for (const fs::path& copy : copies) {
        EXPECT_EQ(copy, scene.CopyPath);
        EXPECT_EQ(Content(copy), NewPicture()) << copy << " is no whole copy of the new picture";
        // No one may read the picture in the copy who could not read it in the file.
        EXPECT_EQ(fs::status(copy).permissions(), fs::status(scene.Written).permissions());
    }
    if (!way.InPlace) {
        EXPECT_TRUE(copies.empty()) << "a copy beside a save by rename: " << copies.front();
    }
    EXPECT_TRUE(whole || !copies.empty())
        << "the file is neither picture (" << (content ? content->size() : 0)
        << " bytes) and no recovery copy holds one";
    ExpectNamesKept(scene, linkContents);
    return whole;
}

// After a save that ran to its end, the picture's folder holds the picture (and its other name)
// alone, and the folders made for a copy away from it are gone again.
void ExpectTidy(const Scene& scene, const ScratchFolder& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.File("pics"))) {
        names.insert(entry.path().filename().string());
    }
    std::set<std::string> expected{"out.bmp"};
    if (!scene.OtherName.empty()) {
        expected.insert("other.bmp");
    }
    EXPECT_EQ(names, expected);
    const fs::path recovery = fs::path(scene.StateHome) / "torvelle" / "recovery";
    EXPECT_TRUE(!fs::exists(recovery) || fs::is_empty(recovery));
}

TEST_P(SaveKilled, AtAnyStepLeavesOneWholePicture) {
    const SaveWay& way = GetParam();
    if (way.NeedsRoot && !IsRoot()) {
        GTEST_SKIP() << "needs root to make a file another user may write but not own";
    }
    StepRecord* record = NewSharedStepRecord();
    int halfWritten = 0;  // kills after which only the recovery copy was whole
    for (int stopAt = 0;; ++stopAt) {
        ASSERT_LT(stopAt, 64) << "a save of a few pieces passes a few steps";
        *record = StepRecord{};
        record->StopAt = stopAt;
        ScratchFolder folder;
        const Scene scene = Prepare(way, folder);
        const std::vector<fs::path> linkContents = LinkContents(scene);

        const pid_t pid = StartSave(scene, NewPicture(), record);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, WUNTRACED), pid);
        if (!WIFSTOPPED(status)) {
            // The save passed every step: it must have succeeded and left nothing behind.
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
            EXPECT_EQ(Content(scene.Written), NewPicture());
            EXPECT_TRUE(RecoveryCopies(folder).empty());
            ExpectNamesKept(scene, linkContents);
            ExpectTidy(scene, folder);
            std::printf("%s: killed at each of %d steps, %d of them with the file half written\n",
                        way.Name, stopAt, halfWritten);
            MakeRemovable(folder);
            break;
        }
        SCOPED_TRACE(std::string("killed at step ") + std::to_string(stopAt) + ", " +
                     StepName(record->Steps[stopAt]));
        ::kill(pid, SIGKILL);
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        halfWritten += ExpectOneWholePicture(way, scene, linkContents, folder) ? 0 : 1;
        MakeRemovable(folder);
    }
    // Writing in place, some steps fall in the middle of the overwrite: the copy is what saves
    // the picture there, and a test that never got there would show nothing.
    if (way.InPlace) {
        EXPECT_GT(halfWritten, 0);
    }
    ::munmap(record, sizeof(StepRecord));
}

INSTANTIATE_TEST_SUITE_P(Ways, SaveKilled, ::testing::ValuesIn(SaveWays()), WayName);

}  // namespace
