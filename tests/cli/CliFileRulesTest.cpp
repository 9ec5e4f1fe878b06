// What the real program does with the files it is given: special files, other users' files and
// folders and the file-size limit (signals in the middle of a write: CliInterruptedTest.cpp).
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "files/FileIo.h"
#include "tests/cli/CliRunner.h"
#include "tests/support/FileBytes.h"
#include "tests/support/SignalMidWrite.h"
#include "tests/support/SpecialFiles.h"

namespace {

namespace fs = std::filesystem;

// Serves as the user the program runs as and as the owner and group of files in the tests below.
constexpr unsigned kNobody = 65534;

// Uses lstat, so a symbolic link is described itself and not its target. A failure is recorded
// without stopping the test, and the caller then gets a zeroed structure.
struct stat StatusOf(const std::string& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
        ADD_FAILURE() << "cannot lstat " << path << ": " << std::strerror(errno);
    }
    return status;
}

// Inode and device number together identify a file. The mode adds its type and permissions, and
// st_rdev tells which device a device node stands for, so a node replaced by another one or by a
// regular file is noticed.
bool SameNode(const struct stat& a, const struct stat& b) {
    return a.st_ino == b.st_ino && a.st_dev == b.st_dev && a.st_mode == b.st_mode &&
           a.st_rdev == b.st_rdev;
}

// A set, because directory iteration has no fixed order. Comparing whole sets also reveals files
// that nobody asked for, such as a temporary file left behind. Subfolders are listed but not
// entered, and a missing folder throws.
std::set<std::string> NamesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// --- Special files as outputs ---------------------------------------------------------------

struct SpecialOutput {
    const char* Name;
    // Makes the output in the folder and gives the name to pass; throws std::system_error when
    // this machine does not allow it.
    std::function<std::string(const TempFolder&)> Make;
    // The end of the error message, compared exactly, so the wording and the kind of file both
    // count.
    std::string Reason;
};

void PrintTo(const SpecialOutput& c, std::ostream* out) {
    *out << c.Name;
}

// The tests with a FIFO as input use this too and expect the name pipe.bmp in the folder listing.
std::string MakeFifo(const TempFolder& dir) {
    return MakeFifoAt(dir / "pipe.bmp");
}

// The null device's own numbers: replacing it would break every program that writes to it.
std::string MakeNullDevice(const TempFolder& dir) {
    return MakeDeviceAt(dir / "null", S_IFCHR, makedev(1, 3));
}

std::string MakeSocket(const TempFolder& dir) {
    return MakeSocketAt(dir / "socket");
}

class CliSpecialOutput : public testing::TestWithParam<SpecialOutput> {};

// The folder's names and the node's identity are recorded before the run and compared after it:
// the program may neither replace or remove the special file nor leave anything beside it.
TEST_P(CliSpecialOutput, IsRefusedAndLeftAsItWas) {
    const TempFolder dir;
    std::string output;
    try {
        output = GetParam().Make(dir);
    } catch (const std::system_error& error) {
        // Errors of std::filesystem derive from std::system_error, so a symbolic link that cannot
        // be made skips the case as well.
        GTEST_SKIP() << error.what() << ": making a device node needs root";
    }
    // Taking only the file name lets one expression serve both forms of output: a full path ending
    // in link.bmp gives link.bmp, and "." stays ".", which is the folder itself.
    const struct stat before = StatusOf(dir / fs::path(output).filename().string());
    const std::set<std::string> names = NamesIn(dir.Path());
    CliOptions options;
    // Makes the output "." mean the test's own folder.
    options.WorkingFolder = dir.Path().string();
    // Opening a FIFO for writing normally waits for a reader, and there is none here, so the run
    // needs a time limit.
    options.TimeoutSeconds = 30;

    const CliResult result = RunCli({"scramble", TestPicture("pal8-18.bmp"), output}, options);

    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Err,
              "torvelle-cli: Cannot create file " + output + ": " + GetParam().Reason + "\n");
    EXPECT_TRUE(SameNode(before, StatusOf(dir / fs::path(output).filename().string())));
    EXPECT_EQ(NamesIn(dir.Path()), names);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliSpecialOutput,
    testing::Values(
        SpecialOutput{"Fifo", MakeFifo, "it is a FIFO, not a regular file"},
        SpecialOutput{"NullDevice", MakeNullDevice, "it is a character device, not a regular file"},
        SpecialOutput{"Socket", MakeSocket, "it is a socket, not a regular file"},
        SpecialOutput{"LinkToNullDevice",
                      [](const TempFolder& dir) {
                          // The device is made first, so where that is not allowed its exception
                          // skips this case before any link exists. The link is the output passed,
                          // and both names must still be there afterwards.
                          fs::create_symlink(MakeNullDevice(dir), dir / "link.bmp");
                          return dir / "link.bmp";
                      },
                      "it is a symbolic link to a character device, not a regular file"},
        SpecialOutput{"CurrentFolder", [](const TempFolder&) { return std::string("."); },
                      "it is a folder"}),
    [](const auto& info) { return std::string(info.param.Name); });

// --- A FIFO as input ------------------------------------------------------------------------

// "@FIFO" and "@DIR" in the arguments stand for a FIFO nobody writes to and the test's folder.
struct FifoInput {
    const char* Name;
    std::vector<std::string> Args;
};

void PrintTo(const FifoInput& c, std::ostream* out) {
    *out << c.Name;
}

class CliFifoInput : public testing::TestWithParam<FifoInput> {};

// Opening a FIFO for reading normally waits until someone opens it for writing. The program must
// notice the file type and fail instead of hanging.
TEST_P(CliFifoInput, IsRefusedWithoutWaitingForAWriter) {
    const TempFolder dir;
    const std::string fifo = MakeFifo(dir);
    std::vector<std::string> args = GetParam().Args;
    for (std::string& arg : args) {
        if (arg == "@FIFO") {
            arg = fifo;
        } else if (arg.rfind("@DIR", 0) == 0) {
            // Only the first four characters are replaced, so "@DIR/out.bmp" becomes the folder's
            // path followed by "/out.bmp". The rfind from position 0 is a test for a prefix.
            arg = dir.Path().string() + arg.substr(4);
        }
    }
    CliOptions options;
    options.TimeoutSeconds = 30;

    const CliResult result = RunCli(args, options);

    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_NE(result.Err.find("Cannot open file " + fifo + ": it is a FIFO, not a regular file"),
              std::string::npos)
        << result.Err;
    // Neither an output file nor a frames folder may appear when the input is refused.
    EXPECT_EQ(NamesIn(dir.Path()), std::set<std::string>{"pipe.bmp"});
}

INSTANTIATE_TEST_SUITE_P(Cases, CliFifoInput,
                         testing::Values(FifoInput{"Scramble",
                                                   {"scramble", "@FIFO", "@DIR/out.bmp"}},
                                         FifoInput{"Period", {"period", "@FIFO"}},
                                         FifoInput{"Frames", {"frames", "@FIFO", "@DIR/frames"}}),
                         [](const auto& info) { return std::string(info.param.Name); });

// The FIFO comes first, so the second input is written only if the batch goes on after the
// refusal.
TEST(CliFifoInput, BatchRefusesItAndWritesTheOtherInputs) {
    const TempFolder dir;
    const std::string fifo = MakeFifo(dir);
    CliOptions options;
    options.TimeoutSeconds = 30;
    const CliResult result = RunCli(
        {"scramble", "--output-dir", dir / "out", fifo, TestPicture("pal8-18.bmp")}, options);
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Err,
              "torvelle-cli: Cannot open file " + fifo + ": it is a FIFO, not a regular file\n");
    EXPECT_EQ(NamesIn(dir / "out"), std::set<std::string>{"pal8-18.bmp"});
}

// --- Another user's files and folders -------------------------------------------------------

// A run as an ordinary user (nobody) on work/out.bmp, whose folder and file belong to `FolderOwner`
// and `FileOwner` with the given modes. A plain overwrite is the measure: what it could do, the
// save does, keeping the file; what it could not, the save refuses.
struct OtherUserCase {
    const char* Name;
    unsigned FolderOwner;
    mode_t FolderMode;
    unsigned FileOwner;
    mode_t FileMode;
    // Chooses which half of the checks applies: SameFile is read only when this is true,
    // ErrContains only when it is false.
    bool Written;
    bool SameFile;  // written in place, where a rename would have made a new file
    std::string ErrContains;
};

void PrintTo(const OtherUserCase& c, std::ostream* out) {
    *out << c.Name;
}

class CliAsAnotherUser : public testing::TestWithParam<OtherUserCase> {};

// Root prepares the owners and modes, then the program runs without root's rights, since root
// would pass nearly every permission check.
TEST_P(CliAsAnotherUser, WritesWhatAPlainOverwriteCouldAndKeepsTheFile) {
    if (::geteuid() != 0 || ::access("/usr/bin/setpriv", X_OK) != 0) {
        GTEST_SKIP() << "needs root and setpriv to run as another user";
    }
    const OtherUserCase& c = GetParam();
    const TempFolder dir;
    // The other user must be able to pass through this folder to reach the input and the work
    // folder.
    fs::permissions(dir.Path(), fs::perms(0755));
    const std::string input = dir / "in.bmp";
    // The input is copied so that the other user needs no access to the folder of test pictures.
    fs::copy_file(TestPicture("pal8-18.bmp"), input);
    const std::string work = dir / "work";
    fs::create_directory(work);
    const std::string output = work + "/out.bmp";
    fs::copy_file(TestPicture("pal4-12.bmp"), output);
    ASSERT_EQ(::chown(output.c_str(), c.FileOwner, c.FileOwner), 0);
    ASSERT_EQ(::chmod(output.c_str(), c.FileMode), 0);
    ASSERT_EQ(::chown(work.c_str(), c.FolderOwner, c.FolderOwner), 0);
    ASSERT_EQ(::chmod(work.c_str(), c.FolderMode), 0);
    const struct stat before = StatusOf(output);
    CliOptions options;
    options.RunAsUser = kNobody;

    const CliResult result = RunCli({"scramble", input, output}, options);

    EXPECT_EQ(NamesIn(work), std::set<std::string>{"out.bmp"});
    const struct stat after = StatusOf(output);
    EXPECT_EQ(after.st_uid, c.FileOwner);
    // The mask drops the file-type bits and keeps the permissions.
    EXPECT_EQ(after.st_mode & 07777, c.FileMode);
    if (c.Written) {
        EXPECT_EQ(result.ExitCode, 0) << result.Err;
        EXPECT_EQ(DecodeFile(output).Width, 18);  // the new picture
        // A new inode number means that a new file took the name; the same number means that the
        // old file was written in place.
        EXPECT_EQ(after.st_ino == before.st_ino, c.SameFile);
    } else {
        EXPECT_EQ(result.ExitCode, 1);
        EXPECT_NE(result.Err.find("Cannot create file " + output + ": " + c.ErrContains),
                  std::string::npos)
            << result.Err;
        EXPECT_EQ(ReadBytes(output), ReadBytes(TestPicture("pal4-12.bmp")));
    }
}

// Owner and group are the same id, so for root's files the last digit of the mode decides: 0644
// gives nobody read access only, 0666 also write. A folder the user cannot write rules out a new
// file there, so that case must go in place. The read-only file is refused although its folder
// would allow a rename, and root's 0666 file must stay root's, which a new file made by nobody
// would not be.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliAsAnotherUser,
    testing::Values(
        OtherUserCase{"OwnFileInOwnFolder", kNobody, 0755, kNobody, 0640, true, false, ""},
        OtherUserCase{"OwnFileInAFolderTheUserCannotWrite", 0, 0755, kNobody, 0644, true, true, ""},
        OtherUserCase{"OwnReadOnlyFile", kNobody, 0755, kNobody, 0444, false, true,
                      "Permission denied"},
        OtherUserCase{"SomeoneElsesFile", kNobody, 0755, 0, 0644, false, true, "Permission denied"},
        OtherUserCase{"SomeoneElsesFileThatAllMayWrite", kNobody, 0755, 0, 0666, true, true, ""}),
    [](const auto& info) { return std::string(info.param.Name); });

// --- The file-size limit --------------------------------------------------------------------

struct LimitCase {
    const char* Name;
    std::function<void(const TempFolder&)> Prepare;  // makes out.bmp's old content, if any
};

void PrintTo(const LimitCase& c, std::ostream* out) {
    *out << c.Name;
}

// The cases differ only in what exists at the output path before the run; where there is old
// content, it is pal1-10.bmp, which the last check relies on.
class CliOverTheFileSizeLimit : public testing::TestWithParam<LimitCase> {};

// The output (1438 bytes) is over `ulimit -f 2` (1024 bytes): the write fails and is reported;
// the process is not killed by SIGXFSZ.
TEST_P(CliOverTheFileSizeLimit, FailsWithExitCode1AndKeepsTheOldOutput) {
    const TempFolder dir;
    GetParam().Prepare(dir);
    const std::set<std::string> names = NamesIn(dir.Path());
    const bool existed = fs::exists(dir / "out.bmp");
    CliOptions options;
    options.FileSizeLimitBlocks = 2;

    const CliResult result =
        RunCli({"scramble", TestPicture("pal8-18.bmp"), dir / "out.bmp"}, options);

    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Err,
              "torvelle-cli: Cannot create file " + (dir / "out.bmp") + ": File too large\n");
    // Whatever was written before the limit struck must be gone, under a temporary name as well.
    EXPECT_EQ(NamesIn(dir.Path()), names);
    if (existed) {
        EXPECT_EQ(ReadBytes(dir / "out.bmp"), ReadBytes(TestPicture("pal1-10.bmp")));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliOverTheFileSizeLimit,
    testing::Values(LimitCase{"NewOutput", [](const TempFolder&) {}},
                    LimitCase{"ReplacedOutput",
                              [](const TempFolder& dir) {
                                  fs::copy_file(TestPicture("pal1-10.bmp"), dir / "out.bmp");
                              }},
                    LimitCase{"HardLinkedOutputInPlace",
                              [](const TempFolder& dir) {
                                  fs::copy_file(TestPicture("pal1-10.bmp"), dir / "out.bmp");
                                  // A second name for the same file: a rename would separate the
                                  // two names, so this output has to be written in place, and the
                                  // old bytes must survive the failure even then.
                                  fs::create_hard_link(dir / "out.bmp", dir / "other.bmp");
                              }}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
