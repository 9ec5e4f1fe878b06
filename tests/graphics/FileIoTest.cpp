/*
 * Tests reading a whole file into memory and replacing a file as a whole, using real files in a
 * scratch folder that each test makes for itself. Failures have to arrive as EFOpenError or
 * EFCreateError with a message that names the file. After a write, the tests look at the content
 * and often also at the list of names in the folder, which would show a temporary file left
 * behind. The last test runs a write in a child process whose file-size limit makes it fail half
 * way.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>

#include "Exceptions.h"
#include "FileIo.h"
#include "ScratchFolder.h"

using ::testing::StartsWith;

namespace {

// Contains a zero byte, at which code that treats the content as a C string would stop, and
// differs in length from NewContent.
const std::vector<std::uint8_t> OldContent{'o', 'l', 'd', 0, 1, 2};
const std::vector<std::uint8_t> NewContent{'n', 'e', 'w', ' ', 'b', 'y', 't', 'e', 's'};

TEST(ReadWholeFile, GivesEveryByteOfTheFile) {
    ScratchFolder folder;
    // More than 65536 bytes, so a single read into a 64 KiB buffer would not get them all.
    std::vector<std::uint8_t> bytes(70000);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // i * 7 alone repeats every 256 bytes. Adding i / 256 shifts each block against the one
        // before: byte 0 is 0, but byte 256 is 1793 modulo 256, which is 1.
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
    // The limit itself is still allowed; the case OneByteOverTheLimit below has 11 bytes against
    // the same limit of 10.
    EXPECT_EQ(ReadWholeFile(folder.File("ten"), 10).size(), 10u);
}

// make prepares what the case needs inside the scratch folder and returns the name to read, which
// may also lie outside it.
struct UnreadableCase {
    const char* name;
    std::string (*make)(const ScratchFolder&);  // gives the file name to read
    std::uint64_t limit;
    const char* reason;
};

void PrintTo(const UnreadableCase& c, std::ostream* out) {
    *out << c.name;
}

class ReadWholeFileRefuses : public ::testing::TestWithParam<UnreadableCase> {};

TEST_P(ReadWholeFileRefuses, WithEFOpenErrorNamingTheFile) {
    ScratchFolder folder;
    const std::string fileName = GetParam().make(folder);
    try {
        ReadWholeFile(fileName, GetParam().limit);
        FAIL() << "no exception";
    } catch (const EFOpenError& error) {
        // Compares the whole message, so the reason must follow the file name with nothing else
        // between or after.
        EXPECT_EQ(error.Message(), "Cannot open file " + fileName + ": " + GetParam().reason);
    }
}

// Some reasons are the system's own text and others are worded by the reader. /dev/zero never
// comes to an end, so it has to be refused for its kind and not by reading until the limit.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadWholeFileRefuses,
    ::testing::Values(
        UnreadableCase{"MissingFile", [](const ScratchFolder& f) { return f.File("none.bmp"); },
                       MaxPictureFileBytes, "No such file or directory"},
        UnreadableCase{"EmptyName", [](const ScratchFolder&) { return std::string(); },
                       MaxPictureFileBytes, "no file name was given"},
        UnreadableCase{"Folder",
                       [](const ScratchFolder& f) {
                           // Opening a folder for reading can succeed on Linux, so the kind of
                           // file has to be checked apart from the opening.
                           std::filesystem::create_directory(f.File("dir.bmp"));
                           return f.File("dir.bmp");
                       },
                       MaxPictureFileBytes, "it is not a regular file"},
        UnreadableCase{"Device", [](const ScratchFolder&) { return std::string("/dev/zero"); },
                       MaxPictureFileBytes, "it is not a regular file"},
        UnreadableCase{"OneByteOverTheLimit",
                       [](const ScratchFolder& f) {
                           WriteBytes(f.File("eleven"), std::vector<std::uint8_t>(11, 1));
                           return f.File("eleven");
                       },
                       10, "the file is larger than 10 bytes"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WriteFileAtomically, CreatesANewFile) {
    ScratchFolder folder;
    WriteFileAtomically(folder.File("new.bmp"), NewContent);
    EXPECT_EQ(ReadBytes(folder.File("new.bmp")), NewContent);
    // The new file is the only name in the folder, so no temporary file stayed beside it.
    EXPECT_EQ(folder.Names(), std::set<std::string>{"new.bmp"});
}

TEST(WriteFileAtomically, ReplacesAnExistingFileAndKeepsItsPermissions) {
    ScratchFolder folder;
    const std::string target = folder.File("old.bmp");
    WriteBytes(target, OldContent);
    ::chmod(target.c_str(), 0640);
    WriteFileAtomically(target, NewContent);
    EXPECT_EQ(ReadBytes(target), NewContent);
    struct stat status {};
    ASSERT_EQ(::stat(target.c_str(), &status), 0);
    // The mask takes the file type out of the mode: 0100640 becomes 0640. A replacement made as a
    // new file has this mode only if it is carried over from the old one.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(folder.Names(), std::set<std::string>{"old.bmp"});
}

TEST(WriteFileAtomically, ReplacesTheFileALinkNamesAndKeepsTheLink) {
    ScratchFolder folder;
    WriteBytes(folder.File("real.bmp"), OldContent);
    std::filesystem::create_symlink(folder.File("real.bmp"), folder.File("link.bmp"));
    WriteFileAtomically(folder.File("link.bmp"), NewContent);
    // Renaming a finished file onto the link's own name would replace the link and leave real.bmp
    // with its old content, so the link has to be followed first.
    EXPECT_TRUE(std::filesystem::is_symlink(folder.File("link.bmp")));
    EXPECT_EQ(ReadBytes(folder.File("real.bmp")), NewContent);
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"link.bmp", "real.bmp"}));
}

TEST(WriteFileAtomically, WritesAnEmptyFile) {
    ScratchFolder folder;
    WriteBytes(folder.File("old.bmp"), OldContent);
    // Starts from a file with content, so that an empty result proves the replacement and not
    // merely a missing write.
    WriteFileAtomically(folder.File("old.bmp"), {});
    EXPECT_TRUE(ReadBytes(folder.File("old.bmp")).empty());
}

struct UnwritableCase {
    const char* name;
    std::string (*make)(const ScratchFolder&);  // gives the target name
};

void PrintTo(const UnwritableCase& c, std::ostream* out) {
    *out << c.name;
}

class WriteFileAtomicallyFails : public ::testing::TestWithParam<UnwritableCase> {};

// The folder's other files stay exactly as they were and no temporary file is left.
TEST_P(WriteFileAtomicallyFails, LeavingEverythingAsItWas) {
    ScratchFolder folder;
    WriteBytes(folder.File("keep.bmp"), OldContent);
    const std::string target = GetParam().make(folder);
    // Taken after make, which may itself create the folder that serves as the target.
    const std::set<std::string> before = folder.Names();
    try {
        WriteFileAtomically(target, NewContent);
        FAIL() << "no exception";
    } catch (const EFCreateError& error) {
        // Only the start is compared, as the reason after it differs from case to case.
        EXPECT_THAT(error.Message(), StartsWith("Cannot create file " + target + ": "));
    }
    EXPECT_EQ(folder.Names(), before);
    EXPECT_EQ(ReadBytes(folder.File("keep.bmp")), OldContent);
}

// The targets cannot be written for reasons in the path itself: a missing folder, a folder in the
// file's place, no last name, no name at all, or the file keep.bmp used as a folder.
INSTANTIATE_TEST_SUITE_P(
    Cases, WriteFileAtomicallyFails,
    ::testing::Values(
        UnwritableCase{"FolderMissing",
                       [](const ScratchFolder& f) { return f.File("missing/picture.bmp"); }},
        UnwritableCase{"TargetIsAFolderWithFiles",
                       [](const ScratchFolder& f) {
                           std::filesystem::create_directory(f.File("full"));
                           WriteBytes(f.File("full/inside.bmp"), OldContent);
                           return f.File("full");
                       }},
        UnwritableCase{"TargetIsAnEmptyFolder",
                       [](const ScratchFolder& f) {
                           // Unlike a full folder, an empty one can be deleted with a plain
                           // remove, so clearing the way for the new file would wrongly succeed
                           // here.
                           std::filesystem::create_directory(f.File("empty"));
                           return f.File("empty");
                       }},
        UnwritableCase{"NameEndsInASlash", [](const ScratchFolder& f) { return f.File("x/"); }},
        UnwritableCase{"EmptyName", [](const ScratchFolder&) { return std::string(); }},
        UnwritableCase{"FolderIsAFile",
                       [](const ScratchFolder& f) { return f.File("keep.bmp/picture.bmp"); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WriteFileAtomically, KeepsAFolderThatIsTheTargetWithItsContent) {
    ScratchFolder folder;
    std::filesystem::create_directory(folder.File("full"));
    WriteBytes(folder.File("full/inside.bmp"), OldContent);
    EXPECT_THROW(WriteFileAtomically(folder.File("full"), NewContent), EFCreateError);
    // Reads the inner file itself, since the folder's name alone would not tell whether its
    // content survived.
    EXPECT_EQ(ReadBytes(folder.File("full/inside.bmp")), OldContent);
}

// A write that fails half way, like on a full disk: the file-size limit makes the writing of the
// temporary file fail after it was created. Run in a child process so the limit stays there.
TEST(WriteFileAtomicallyDeathTest, FailingHalfWayKeepsTheOldFileWhole) {
    // This style starts the test program anew for the child instead of only forking, which does
    // not depend on what other threads were doing.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ScratchFolder folder;
    const std::string target = folder.File("old.bmp");
    WriteBytes(target, OldContent);
    // 64 KiB is 16 times the limit of 4096 bytes, so the write stops after a part of the content.
    const std::vector<std::uint8_t> large(64 * 1024, 0x5A);
    // Going over the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored the write returns an error instead, and the code under test can clean up and throw.
    const auto writeUnderTheLimit = [&] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        try {
            WriteFileAtomically(target, large);
        } catch (const EFCreateError& error) {
            // The parent matches its pattern against the child's standard error, so the message
            // has to be printed there before the exit.
            std::fprintf(stderr, "%s\n", error.what());
            std::exit(0);
        }
        // Reached when the write succeeded in spite of the limit; the parent expects code 0 and so
        // reports a failure.
        std::exit(1);
    };
    EXPECT_EXIT(writeUnderTheLimit(), ::testing::ExitedWithCode(0),
                "Cannot create file .*old.bmp: File too large");
    EXPECT_EQ(ReadBytes(target), OldContent);
    EXPECT_EQ(folder.Names(), std::set<std::string>{"old.bmp"});
}

}  // namespace
