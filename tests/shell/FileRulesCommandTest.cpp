// Load image and Save on the real form follow the same rules for files as the command line: a
// picture is refused from its headers where they decide, special files are neither read nor
// replaced, and saving keeps what a plain overwrite keeps.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>

#include "tests/shell/support/FormFixture.h"
#include "tests/shell/support/TestPictures.h"
#include "tests/support/FileBytes.h"
#include "tests/support/LargestAllocation.h"

using testpictures::DistinctColours;
using testpictures::Scrambled;

namespace {

namespace fs = std::filesystem;

const char* const kCannotOpen = "Unable to open specified file";
const char* const kNotSquare =
    "Picture is not of square dimensions. Torvelle is unable to proceed.";

class LoadByTheRules : public FormFixture {};

// 64 bytes that claim 268435456 x 1 pixels: 1 GB to decode only to learn it is not square.
TEST_F(LoadByTheRules, NonSquareClaimIsRefusedFromItsHeaders) {
    const std::string path = PathOf("wide.bmp");
    fs::copy_file(TORVELLE_TEST_DATA "/graphics/wide-rle8.bmp", path);
    largest_allocation::Reset();
    Load(path);
    EXPECT_LT(largest_allocation::Bytes(), std::size_t{1} << 20);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{kNotSquare});
    EXPECT_TRUE(ShowsNothing());
}

// 33 bytes that claim 16384 x 8192 pixels, and a JPEG file that claims 65520 x 65520: each format
// the window opens is judged by its own headers, before anything is decoded.
TEST_F(LoadByTheRules, ClaimsOfEveryFormatAreJudgedFromTheirHeaders) {
    const struct {
        const char* Fixture;
        const char* FileName;
        const char* Notice;
    } claims[] = {
        {"/png/bad/headers-only-16384x8192.png", "wide.png", kNotSquare},
        {"/jpeg/bad/claims-65520x65520.jpg", "huge.jpg", kCannotOpen},
    };
    for (const auto& claim : claims) {
        const std::string path = PathOf(claim.FileName);
        fs::copy_file(std::string(TORVELLE_TEST_DATA) + claim.Fixture, path);
        largest_allocation::Reset();
        Load(path);
        EXPECT_LT(largest_allocation::Bytes(), std::size_t{1} << 20) << claim.FileName;
        EXPECT_EQ(user->Messages().back().Text, claim.Notice);
    }
    EXPECT_EQ(user->Messages().size(), 2u);
    EXPECT_TRUE(ShowsNothing());
}

std::atomic<bool> alarmRang{false};

// A FIFO nobody writes to: opening it to read would wait for ever. An alarm stands by to end such
// a wait, and must not have been needed.
TEST_F(LoadByTheRules, FifoIsRefusedWithoutWaitingForAWriter) {
    const std::string path = PathOf("pipe.bmp");
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    struct sigaction ring {};
    ring.sa_handler = [](int) { alarmRang = true; };
    sigemptyset(&ring.sa_mask);
    struct sigaction previous {};
    ::sigaction(SIGALRM, &ring, &previous);
    alarmRang = false;
    ::alarm(10);
    Load(path);
    ::alarm(0);
    ::sigaction(SIGALRM, &previous, nullptr);
    EXPECT_FALSE(alarmRang);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{kCannotOpen});
}

class SaveByTheRules : public FormFixture {
  protected:
    void SetUp() override {
        FormFixture::SetUp();
        Load(WritePicture("picture.bmp", loaded));
        RunWith("1");
        ASSERT_EQ(MessageTexts(), std::vector<std::string>{"Torvelle completed"});
    }

    bool HoldsTheShownPicture(const std::string& path) {
        return SameColours(Scrambled(loaded, 1), bmp::Decode(ReadBytes(path)));
    }

    const bmp::Image loaded = DistinctColours(8, 8);
};

TEST_F(SaveByTheRules, OntoAFifoIsReportedAndLeavesTheFifo) {
    const std::string path = PathOf("pipe.bmp");
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);

    SaveAs(path);

    ASSERT_EQ(user->Messages().size(), 2u);
    EXPECT_EQ(user->Messages().back().ObjectName, kErrorReportObjectName);
    EXPECT_EQ(user->Messages().back().Text,
              "Cannot create file " + path + ": it is a FIFO, not a regular file.");
    EXPECT_TRUE(fs::is_fifo(path));
}

TEST_F(SaveByTheRules, OntoAHardLinkedFileShowsUnderEveryName) {
    const std::string path = WritePicture("linked.bmp", DistinctColours(4, 4));
    fs::create_hard_link(path, PathOf("other.bmp"));
    SaveAs(path);
    EXPECT_TRUE(HoldsTheShownPicture(PathOf("other.bmp")));
    EXPECT_EQ(fs::hard_link_count(path), 2u);
}

TEST_F(SaveByTheRules, ThroughADanglingLinkCreatesItsTarget) {
    fs::create_symlink("target.bmp", PathOf("link.bmp"));
    SaveAs(PathOf("link.bmp"));
    EXPECT_TRUE(fs::is_symlink(PathOf("link.bmp")));
    EXPECT_TRUE(HoldsTheShownPicture(PathOf("target.bmp")));
}

TEST_F(SaveByTheRules, DropsSetUserIdAndSetGroupId) {
    const std::string path = WritePicture("program.bmp", DistinctColours(4, 4));
    ASSERT_EQ(::chmod(path.c_str(), 06755), 0);
    SaveAs(path);
    EXPECT_TRUE(HoldsTheShownPicture(path));
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0755u);
}

}  // namespace
