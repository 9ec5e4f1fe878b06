// Reading picture files: whole, or only their first bytes; never waiting on a FIFO or device.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "files/FileIo.h"
#include "support/Exceptions.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ScratchFolder.h"

using namespace files;

namespace {

// Runs `read` with an alarm set: a read that waits forever (opening a FIFO nobody writes to)
// is interrupted and fails instead of hanging the test program.
template <typename Read>
auto WithinSeconds(unsigned seconds, Read read) {
    struct sigaction wake {};
    // The handler does nothing but has to exist: SIGALRM's default action would end the test
    // program, and an ignored signal would not interrupt a blocked call.
    wake.sa_handler = [](int) {};
    sigemptyset(&wake.sa_mask);
    struct sigaction previous {};
    ::sigaction(SIGALRM, &wake, &previous);  // no SA_RESTART: the waiting call fails with EINTR
    ::alarm(seconds);
    // The destructor runs whether the read returns or throws. It cancels the alarm before putting
    // the old handler back, because an alarm arriving after that would meet the previous action,
    // which by default ends the process.
    struct Restore {
        struct sigaction action;
        ~Restore() {
            ::alarm(0);
            ::sigaction(SIGALRM, &action, nullptr);
        }
    } restore{previous};
    return read();
}

TEST(ReadWholeFile, GivesEveryByteOfTheFile) {
    ScratchFolder folder;
    std::vector<std::uint8_t> bytes(70000);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // The i / 256 term shifts the pattern from one 256-byte block to the next, since i * 7
        // alone repeats every 256 bytes. Index 0 holds 0 while index 256 holds 1 (1792 + 1, modulo
        // 256), so a block read twice or swapped with its neighbour shows up.
        bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
    }
    WriteBytes(folder.File("a.bin"), bytes);
    EXPECT_EQ(ReadWholeFile(folder.File("a.bin")), bytes);
}

TEST(ReadWholeFile, GivesNothingForAnEmptyFile) {
    ScratchFolder folder;
    WriteBytes(folder.File("empty"), {});
    EXPECT_TRUE(ReadWholeFile(folder.File("empty")).empty());
}

TEST(ReadWholeFile, ReadsAFileOfExactlyTheLimit) {
    ScratchFolder folder;
    WriteBytes(folder.File("ten"), std::vector<std::uint8_t>(10, 9));
    // The limit is inclusive: 10 bytes pass with a limit of 10, and the OneByteOverTheLimit case
    // below shows 11 bytes refused with the same limit.
    EXPECT_EQ(ReadWholeFile(folder.File("ten"), 10).size(), 10u);
}

struct UnreadableCase {
    const char* name;
    // A function rather than a string, because the path depends on the scratch folder that each
    // test creates for itself. Lambdas without captures convert to this pointer type.
    std::string (*make)(const ScratchFolder&);  // gives the file name to read
    std::uint64_t limit;
    const char* reason;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const UnreadableCase& c, std::ostream* out) {
    *out << c.name;
}

class ReadWholeFileRefuses : public ::testing::TestWithParam<UnreadableCase> {};

TEST_P(ReadWholeFileRefuses, WithEFOpenErrorNamingTheFile) {
    ScratchFolder folder;
    const std::string fileName = GetParam().make(folder);
    // Returning normally reaches FAIL, and an exception of another type leaves the test body and
    // fails it too. A read cut short by the alarm does not pass either, as its message would not
    // carry the expected reason.
    try {
        WithinSeconds(5, [&] { return ReadWholeFile(fileName, GetParam().limit); });
        FAIL() << "no exception";
    } catch (const EFOpenError& error) {
        EXPECT_EQ(error.Message(), "Cannot open file " + fileName + ": " + GetParam().reason);
    }
}

// The last lambda turns each case's name into the test's suffix, so names must be unique and free
// of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadWholeFileRefuses,
    ::testing::Values(
        UnreadableCase{"MissingFile", [](const ScratchFolder& f) { return f.File("none.bmp"); },
                       MaxPictureFileBytes, "No such file or directory"},
        UnreadableCase{"EmptyName", [](const ScratchFolder&) { return std::string(); },
                       MaxPictureFileBytes, "no file name was given"},
        UnreadableCase{"Folder",
                       [](const ScratchFolder& f) {
                           std::filesystem::create_directory(f.File("dir.bmp"));
                           return f.File("dir.bmp");
                       },
                       MaxPictureFileBytes, "it is a folder"},
        UnreadableCase{"Device", [](const ScratchFolder&) { return std::string("/dev/zero"); },
                       MaxPictureFileBytes, "it is a character device, not a regular file"},
        UnreadableCase{"FifoWithoutWriter",
                       [](const ScratchFolder& f) {
                           ::mkfifo(f.File("pipe.bmp").c_str(), 0600);
                           return f.File("pipe.bmp");
                       },
                       MaxPictureFileBytes, "it is a FIFO, not a regular file"},
        UnreadableCase{"LinkToFifo",
                       [](const ScratchFolder& f) {
                           ::mkfifo(f.File("pipe").c_str(), 0600);
                           // The target is relative, so it resolves from the link's own folder,
                           // not the working directory. The expected reason describes what the
                           // link leads to, not the link.
                           std::filesystem::create_symlink("pipe", f.File("link.bmp"));
                           return f.File("link.bmp");
                       },
                       MaxPictureFileBytes, "it is a FIFO, not a regular file"},
        UnreadableCase{"OneByteOverTheLimit",
                       [](const ScratchFolder& f) {
                           WriteBytes(f.File("eleven"), std::vector<std::uint8_t>(11, 1));
                           return f.File("eleven");
                       },
                       10, "the file is larger than 10 bytes"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadFileStart, GivesTheFirstBytesOnly) {
    ScratchFolder folder;
    WriteBytes(folder.File("a.bin"), {1, 2, 3, 4, 5, 6});
    EXPECT_EQ(ReadFileStart(folder.File("a.bin"), 4), (std::vector<std::uint8_t>{1, 2, 3, 4}));
    // Asking for more than the file holds is no error: 100 bytes wanted from a file of 6 gives
    // those 6, without padding.
    EXPECT_EQ(ReadFileStart(folder.File("a.bin"), 100),
              (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6}));
}

TEST(ReadFileStart, RefusesAFifoWithoutWaiting) {
    ScratchFolder folder;
    // ASSERT ends the test here if the FIFO cannot be made, since a missing file would be refused
    // for a different reason.
    ASSERT_EQ(::mkfifo(folder.File("pipe").c_str(), 0600), 0);
    try {
        WithinSeconds(5, [&] { return ReadFileStart(folder.File("pipe"), 10); });
        FAIL() << "no exception";
    } catch (const EFOpenError& error) {
        EXPECT_EQ(error.Message(),
                  "Cannot open file " + folder.File("pipe") + ": it is a FIFO, not a regular file");
    }
}

}  // namespace
