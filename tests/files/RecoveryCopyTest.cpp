// The recovery copy of a save in place, where the kill tests do not look: a copy that an earlier,
// crashed save left behind, and a save for whose copy no place can be found.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <set>
#include <string>

#include "files/FileDescriptor.h"
#include "files/FileIo.h"
#include "files/TemporaryFile.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ScratchFolder.h"

using namespace files;

namespace {

namespace fs = std::filesystem;

const std::vector<std::uint8_t> OldContent{'o', 'l', 'd', 0, 1, 2};
const std::vector<std::uint8_t> NewContent{'n', 'e', 'w', ' ', 'b', 'y', 't', 'e', 's'};
const std::vector<std::uint8_t> EarlierContent{'e', 'a', 'r', 'l', 'i', 'e', 'r'};

// The state and temporary folders a save may put a copy in, pointed elsewhere for one test.
class CopyPlaces {
  public:
    CopyPlaces(const std::string& state, const std::string& temporary) {
        Set("XDG_STATE_HOME", state);
        Set("TMPDIR", temporary);
    }
    ~CopyPlaces() {
        for (const auto& [name, value] : saved_) {
            value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
        }
    }
    CopyPlaces(const CopyPlaces&) = delete;
    CopyPlaces& operator=(const CopyPlaces&) = delete;

  private:
    void Set(const std::string& name, const std::string& value) {
        const char* old = std::getenv(name.c_str());
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// The copy a crashed save left may be the only whole picture there is: the next save of the file
// says so and leaves it, and keeps its own copy under another name meanwhile.
TEST(RecoveryCopy, LeftByAnEarlierSaveIsReportedAndKept) {
    ScratchFolder folder;
    const std::string target = folder.File("a.bmp");
    WriteBytes(target, OldContent);
    fs::create_hard_link(target, folder.File("b.bmp"));  // so that it is written in place
    const std::string leftover = folder.File(".a.bmp.torvelle-recovery");
    WriteBytes(leftover, EarlierContent);

    testing::internal::CaptureStderr();
    WriteOutputFile(target, NewContent);
    const std::string err = testing::internal::GetCapturedStderr();

    EXPECT_NE(err.find(": " + leftover + " holds the picture of an earlier save of " + target +
                       " that did not finish; it is left as it is\n"),
              std::string::npos)
        << err;
    EXPECT_EQ(ReadBytes(leftover), EarlierContent);
    EXPECT_EQ(ReadBytes(folder.File("b.bmp")), NewContent);
    EXPECT_EQ(folder.Names(),
              (std::set<std::string>{"a.bmp", "b.bmp", ".a.bmp.torvelle-recovery"}));
}

// Where no place takes a copy (a name too long to take the copy's ending; a folder the user
// cannot write to, and a state and temporary folder that cannot be made), the save goes on in
// place without one, as it did before there were copies.
TEST(RecoveryCopy, WhereNoPlaceTakesOneTheSaveStillWrites) {
    for (const bool readOnlyFolder : {false, true}) {
        SCOPED_TRACE(readOnlyFolder ? "read-only folder" : "long name");
        if (readOnlyFolder && ::geteuid() == 0) {
            continue;  // root writes any folder
        }
        ScratchFolder folder;
        fs::create_directory(folder.File("pics"));
        WriteBytes(folder.File("file"), OldContent);
        const CopyPlaces places(folder.File("file/state"), folder.File("file/tmp"));
        const std::string name = readOnlyFolder ? "a.bmp" : std::string(246, 'n') + ".bmp";
        const std::string target = folder.File("pics/" + name);
        WriteBytes(target, OldContent);
        fs::create_hard_link(target, folder.File("pics/other.bmp"));
        if (readOnlyFolder) {
            fs::permissions(folder.File("pics"), fs::perms(0555));
        }

        WriteOutputFile(target, NewContent);

        fs::permissions(folder.File("pics"), fs::perms(0755));
        EXPECT_EQ(ReadBytes(folder.File("pics/other.bmp")), NewContent);
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.File("pics"))) {
            names.insert(entry.path().filename().string());
        }
        EXPECT_EQ(names, (std::set<std::string>{name, "other.bmp"}));
    }
}

// A copy never takes the place of a file already there, whether the temporary file it is written
// as has a name of its own or none (file systems without unnamed files).
TEST(RecoveryCopy, IsNamedOnlyWhereTheNameIsFree) {
    for (const TemporaryKind kind : {TemporaryKind::Unnamed, TemporaryKind::Named}) {
        SCOPED_TRACE(kind == TemporaryKind::Named ? "named" : "unnamed");
        ScratchFolder folder;
        WriteBytes(folder.File("taken"), EarlierContent);
        const FileDescriptor folderFd(::open(folder.Path().c_str(), O_PATH | O_DIRECTORY));
        {
            TemporaryFile copy(folderFd.Get(), kind);
            copy.Write(NewContent);
            EXPECT_FALSE(copy.PublishAsNew("taken"));
            EXPECT_TRUE(copy.PublishAsNew("free"));
        }
        EXPECT_EQ(ReadBytes(folder.File("taken")), EarlierContent);
        EXPECT_EQ(ReadBytes(folder.File("free")), NewContent);
        EXPECT_EQ(folder.Names(), (std::set<std::string>{"taken", "free"}));
    }
}

}  // namespace
