// Which outputs WriteOutputFile writes and how: special files and folders are refused untouched,
// links are written through, hard links and other users' files are kept, set-id bits dropped.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <system_error>

#include "files/FileIo.h"
#include "support/Exceptions.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/SpecialFiles.h"

using namespace files;

namespace {

namespace fs = std::filesystem;

const std::vector<std::uint8_t> OldContent{'o', 'l', 'd', 0, 1, 2};
// Nine bytes against OldContent's six, so an overwrite in place that failed to cut the file would
// go unnoticed with these two; InPlaceShrinksALargerOldFile covers that.
const std::vector<std::uint8_t> NewContent{'n', 'e', 'w', ' ', 'b', 'y', 't', 'e', 's'};

// lstat describes a link itself, not the file it leads to, so a link that was replaced by a file
// shows. On failure the test is marked failed but goes on with a zeroed status.
struct stat StatusOf(const std::string& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
        ADD_FAILURE() << "cannot lstat " << path << ": " << std::strerror(errno);
    }
    return status;
}

// The same node, of the same kind, as before: not replaced by another file.
::testing::AssertionResult SameNode(const struct stat& before, const std::string& path) {
    // Device and inode number together identify the node, st_mode holds its kind and permissions,
    // and st_rdev tells which device a device node stands for. Size and times are left out on
    // purpose of the comparison, so a file rewritten in place still counts as the same node.
    const struct stat now = StatusOf(path);
    if (now.st_ino == before.st_ino && now.st_dev == before.st_dev &&
        now.st_mode == before.st_mode && now.st_rdev == before.st_rdev) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << path << " is no longer the node it was";
}

TEST(WriteOutputFile, CreatesANewFileAndLeavesNothingElse) {
    ScratchFolder folder;
    WriteOutputFile(folder.File("new.bmp"), NewContent);
    EXPECT_EQ(ReadBytes(folder.File("new.bmp")), NewContent);
    // Comparing the whole set of names also catches a temporary file left behind, whatever it is
    // called.
    EXPECT_EQ(folder.Names(), std::set<std::string>{"new.bmp"});
}

TEST(WriteOutputFile, ReplacesAFileKeepingItsPermissions) {
    ScratchFolder folder;
    const std::string target = folder.File("old.bmp");
    WriteBytes(target, OldContent);
    ::chmod(target.c_str(), 0640);
    WriteOutputFile(target, NewContent);
    EXPECT_EQ(ReadBytes(target), NewContent);
    // The mask removes the file type and keeps the permissions together with the set-id and sticky
    // bits, so an extra bit would show as well.
    EXPECT_EQ(StatusOf(target).st_mode & 07777, 0640u);
    EXPECT_EQ(folder.Names(), std::set<std::string>{"old.bmp"});
}

TEST(WriteOutputFile, WritesAnEmptyFile) {
    ScratchFolder folder;
    WriteBytes(folder.File("old.bmp"), OldContent);
    WriteOutputFile(folder.File("old.bmp"), {});
    EXPECT_TRUE(ReadBytes(folder.File("old.bmp")).empty());
}

// The temporary file's name must not grow with the output's: a name a plain write can create is
// one a save can create and replace.
TEST(WriteOutputFile, WritesNamesAsLongAsTheFolderAllows) {
    ScratchFolder folder;
    for (std::size_t length : {240u, 250u, 255u}) {
        SCOPED_TRACE(length);
        // The length counts the four characters of ".bmp": for 255, the longest name common Linux
        // file systems take, there are 251 letters before it.
        const std::string target = folder.File(std::string(length - 4, 'n') + ".bmp");
        WriteOutputFile(target, OldContent);
        EXPECT_EQ(ReadBytes(target), OldContent);
        // The first write creates the name and this one replaces it, so both paths meet each
        // length.
        WriteOutputFile(target, NewContent);
        EXPECT_EQ(ReadBytes(target), NewContent);
    }
    EXPECT_EQ(folder.Names().size(), 3u);
}

// --- Outputs that are refused --------------------------------------------------------------

struct RefusedOutput {
    const char* Name;
    // Called inside the test, because the file has to be made in that test's own scratch folder.
    // Some cases make nothing and only return a name that cannot be written.
    std::function<std::string(const ScratchFolder&)> Make;  // gives the output's name
    // The part of the message after "Cannot create file <name>: ", compared in full.
    std::string Reason;
};

// GoogleTest finds this function through the argument's namespace when it prints a parameter;
// without it the struct would be shown as raw bytes.
void PrintTo(const RefusedOutput& c, std::ostream* out) {
    *out << c.Name;
}

std::string MakeNode(const ScratchFolder& folder, const std::string& name, mode_t kind,
                     dev_t device) {
    return MakeDeviceAt(folder.File(name), kind, device);
}

std::string MakeFifo(const ScratchFolder& folder, const std::string& name) {
    return MakeFifoAt(folder.File(name));
}

std::string MakeSocket(const ScratchFolder& folder, const std::string& name) {
    return MakeSocketAt(folder.File(name));
}

// The target is stored as it is given: a bare name such as "sub" is read from the scratch folder,
// where the link lies. There is one link name, so a folder can hold only one such link.
std::string LinkTo(const ScratchFolder& folder, const std::string& target) {
    fs::create_symlink(target, folder.File("link.bmp"));
    return folder.File("link.bmp");
}

class WriteOutputFileRefuses : public ::testing::TestWithParam<RefusedOutput> {};

// The refused name, whatever it leads to, and the folder's other files stay exactly as they were.
TEST_P(WriteOutputFileRefuses, LeavingEverythingAsItWas) {
    ScratchFolder folder;
    // A bystander that must survive each refusal. FolderIsAFile also uses it, as the part of a
    // path that should be a folder and is not.
    WriteBytes(folder.File("keep.bmp"), OldContent);
    std::string target;
    try {
        target = GetParam().Make(folder);
    } catch (const std::system_error& error) {
        // Making a device node usually takes root, so a failure here says nothing about
        // WriteOutputFile and skips the case rather than failing it.
        GTEST_SKIP() << "cannot make the file to refuse (" << error.what() << "): needs root";
    }
    // Recorded after Make has run, so the file to be refused is among the nodes that must not
    // change.
    std::map<std::string, struct stat> before;
    for (const std::string& name : folder.Names()) {
        before[name] = StatusOf(folder.File(name));
    }
    try {
        WriteOutputFile(target, NewContent);
        FAIL() << "no exception";
    } catch (const EFCreateError& error) {
        // The message repeats the name as the caller gave it, even where a link led elsewhere.
        EXPECT_EQ(error.Message(), "Cannot create file " + target + ": " + GetParam().Reason);
    }
    // An equal count, together with each old name still leading to its old node, means that
    // nothing was added, removed or exchanged.
    EXPECT_EQ(folder.Names().size(), before.size());
    for (const auto& [name, status] : before) {
        EXPECT_TRUE(SameNode(status, folder.File(name)));
    }
    EXPECT_EQ(ReadBytes(folder.File("keep.bmp")), OldContent);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriteOutputFileRefuses,
    ::testing::Values(
        RefusedOutput{"Fifo", [](const auto& f) { return MakeFifo(f, "pipe.bmp"); },
                      "it is a FIFO, not a regular file"},
        RefusedOutput{"CharacterDevice",
                      [](const auto& f) { return MakeNode(f, "null", S_IFCHR, makedev(1, 3)); },
                      "it is a character device, not a regular file"},
        RefusedOutput{"BlockDevice",
                      [](const auto& f) { return MakeNode(f, "disk", S_IFBLK, makedev(7, 200)); },
                      "it is a block device, not a regular file"},
        RefusedOutput{"Socket", [](const auto& f) { return MakeSocket(f, "socket"); },
                      "it is a socket, not a regular file"},
        RefusedOutput{"LinkToFifo", [](const auto& f) { return LinkTo(f, MakeFifo(f, "pipe")); },
                      "it is a symbolic link to a FIFO, not a regular file"},
        RefusedOutput{
            "LinkToCharacterDevice",
            [](const auto& f) { return LinkTo(f, MakeNode(f, "null", S_IFCHR, makedev(1, 3))); },
            "it is a symbolic link to a character device, not a regular file"},
        RefusedOutput{"EmptyFolder",
                      [](const auto& f) {
                          fs::create_directory(f.File("empty"));
                          return f.File("empty");
                      },
                      "it is a folder"},
        RefusedOutput{"FolderWithFiles",
                      [](const auto& f) {
                          fs::create_directory(f.File("full"));
                          WriteBytes(f.File("full/inside.bmp"), OldContent);
                          return f.File("full");
                      },
                      "it is a folder"},
        RefusedOutput{"DotForAFolder", [](const auto& f) { return f.File("."); }, "it is a folder"},
        RefusedOutput{"LinkToAFolder",
                      [](const auto& f) {
                          fs::create_directory(f.File("sub"));
                          return LinkTo(f, "sub");
                      },
                      "it is a symbolic link to a folder"},
        RefusedOutput{"DanglingLinkIntoAMissingFolder",
                      [](const auto& f) { return LinkTo(f, "missing/picture.bmp"); },
                      "No such file or directory"},
        RefusedOutput{"FolderMissing", [](const auto& f) { return f.File("missing/picture.bmp"); },
                      "No such file or directory"},
        RefusedOutput{"NameEndsInASlash", [](const auto& f) { return f.File("x/"); },
                      "the name ends in a slash, as only a folder's name may"},
        RefusedOutput{"EmptyName", [](const auto&) { return std::string(); },
                      "no file name was given"},
        RefusedOutput{"FolderIsAFile", [](const auto& f) { return f.File("keep.bmp/picture.bmp"); },
                      "Not a directory"}),
    [](const auto& info) { return std::string(info.param.Name); });

// CheckOutputFile judges a name without writing to it. new.bmp does not exist and is accepted, yet
// the names at the end do not include it, so the check must not create the file it approves.
TEST(CheckOutputFile, RefusesWhatWriteOutputFileRefusesAndAcceptsTheRest) {
    ScratchFolder folder;
    EXPECT_THROW(CheckOutputFile(MakeFifo(folder, "pipe.bmp")), EFCreateError);
    EXPECT_THROW(CheckOutputFile(folder.File(".")), EFCreateError);
    WriteBytes(folder.File("old.bmp"), OldContent);
    EXPECT_NO_THROW(CheckOutputFile(folder.File("old.bmp")));
    EXPECT_NO_THROW(CheckOutputFile(folder.File("new.bmp")));
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"old.bmp", "pipe.bmp"}));
}

// --- Links ---------------------------------------------------------------------------------

// A link is written through, whether or not its target exists yet: the link stays a link and the
// file at the end of its chain, the file the user chose to keep the picture in, gets it. That file
// is replaced by a rename in its own folder, as a file named directly would be, unless a rename
// would lose something (another name of it): then it is overwritten in place.
struct LinkCase {
    const char* Name;
    // The order matters only for the first entry, whose name is passed to WriteOutputFile; the
    // others continue its chain.
    std::vector<std::pair<const char*, const char*>> Links;  // name, content; the first is given
    const char* ExistingTarget;                              // a file made before the save, or null
    // Needs ExistingTarget as well, since the hard link is made to that file.
    const char* OtherName;                                   // a hard link to it, or null
    const char* ExpectedWritten;  // the file that must hold the new content
};

void PrintTo(const LinkCase& c, std::ostream* out) {
    *out << c.Name;
}

class WriteOutputFileThroughLink : public ::testing::TestWithParam<LinkCase> {};

TEST_P(WriteOutputFileThroughLink, KeepsTheLinksAndWritesTheFileAtTheirEnd) {
    ScratchFolder folder;
    fs::create_directory(folder.File("pictures"));
    fs::create_directory(folder.File("links"));
    const LinkCase& c = GetParam();
    struct stat targetBefore {};
    if (c.ExistingTarget != nullptr) {
        WriteBytes(folder.File(c.ExistingTarget), OldContent);
        // An unusual mode, which a newly made file would hardly get by default: finding it
        // afterwards shows that it was carried over from the old file.
        ASSERT_EQ(::chmod(folder.File(c.ExistingTarget).c_str(), 0604), 0);
        targetBefore = StatusOf(folder.File(c.ExistingTarget));
    }
    if (c.OtherName != nullptr) {
        fs::create_hard_link(folder.File(c.ExistingTarget), folder.File(c.OtherName));
    }
    // An absolute link's content is given from the scratch folder on.
    const auto stored = [&](const std::string& content) {
        // With the scratch folder at S, "/pictures/real.bmp" is stored as S/pictures/real.bmp,
        // while "pictures/real.bmp" stays relative.
        return content.front() == '/' ? folder.Path().string() + content : content;
    };
    for (const auto& [name, content] : c.Links) {
        fs::create_symlink(stored(content), folder.File(name));
    }
    // Taken once the links and files are in place, so the comparison after the save sees only what
    // the save itself added or removed.
    const std::set<std::string> names = folder.Names();

    WriteOutputFile(folder.File(c.Links.front().first), NewContent);

    for (const auto& [name, content] : c.Links) {
        // The stored text is compared, not just that a link is still there, so a link rewritten to
        // another path with the same end would fail too.
        EXPECT_EQ(fs::read_symlink(folder.File(name)), stored(content));
    }
    EXPECT_EQ(ReadBytes(folder.File(c.ExpectedWritten)), NewContent);
    if (c.ExistingTarget != nullptr) {
        // The inode number tells the two ways of writing apart: a rename brings in a new file with
        // its own number, while overwriting in place keeps the old one.
        const struct stat after = StatusOf(folder.File(c.ExistingTarget));
        EXPECT_EQ(after.st_mode & 07777, 0604u);
        // In place only where another name must keep showing the file.
        EXPECT_EQ(after.st_ino == targetBefore.st_ino, c.OtherName != nullptr);
    }
    if (c.OtherName != nullptr) {
        EXPECT_EQ(ReadBytes(folder.File(c.OtherName)), NewContent);
    }
    // Nothing left beside the links or the file.
    EXPECT_EQ(folder.Names(), names);
    // A save by rename makes its temporary file in the target's own folder, so that is where a
    // leftover would lie. DanglingLink starts with this folder empty and must end with new.bmp
    // alone.
    std::set<std::string> pictures{fs::path(c.ExpectedWritten).filename().string()};
    if (c.OtherName != nullptr) {
        pictures.insert(fs::path(c.OtherName).filename().string());
    }
    std::set<std::string> written;
    for (const auto& entry : fs::directory_iterator(folder.File("pictures"))) {
        written.insert(entry.path().filename().string());
    }
    EXPECT_EQ(written, pictures);
}

// In ChainAcrossFolders "../pictures/real.bmp" is stored in links and so leads to pictures beside
// it. Read from the folder of link.bmp, it would lead out of the scratch folder.
INSTANTIATE_TEST_SUITE_P(
    Cases, WriteOutputFileThroughLink,
    ::testing::Values(LinkCase{"LiveLink",
                               {{"link.bmp", "pictures/real.bmp"}},
                               "pictures/real.bmp",
                               nullptr,
                               "pictures/real.bmp"},
                      LinkCase{"DanglingLink",
                               {{"link.bmp", "pictures/new.bmp"}},
                               nullptr,
                               nullptr,
                               "pictures/new.bmp"},
                      LinkCase{"AbsoluteLink",
                               {{"link.bmp", "/pictures/real.bmp"}},
                               "pictures/real.bmp",
                               nullptr,
                               "pictures/real.bmp"},
                      // Each relative link is read from its own folder, not from the first link's.
                      LinkCase{"ChainAcrossFolders",
                               {{"link.bmp", "links/second.bmp"},
                                {"links/second.bmp", "../pictures/real.bmp"}},
                               "pictures/real.bmp",
                               nullptr,
                               "pictures/real.bmp"},
                      LinkCase{"LinkToAHardLinkedFile",
                               {{"link.bmp", "pictures/real.bmp"}},
                               "pictures/real.bmp",
                               "pictures/other.bmp",
                               "pictures/real.bmp"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(WriteOutputFile, FollowsAChainOfLinksToTheFileAtItsEnd) {
    ScratchFolder folder;
    WriteBytes(folder.File("real.bmp"), OldContent);
    fs::create_symlink("real.bmp", folder.File("second.bmp"));
    fs::create_symlink("second.bmp", folder.File("first.bmp"));
    WriteOutputFile(folder.File("first.bmp"), NewContent);
    EXPECT_EQ(ReadBytes(folder.File("real.bmp")), NewContent);
    EXPECT_TRUE(fs::is_symlink(folder.File("first.bmp")));
    EXPECT_TRUE(fs::is_symlink(folder.File("second.bmp")));
}

// As the system itself would, a loop of links, or a chain longer than the system follows, is
// refused and left as it was; a chain as long as it follows is written.
TEST(WriteOutputFile, FollowsAsManyLinksAsTheSystemAndRefusesMore) {
    // Linux follows at most 40 links when it resolves a path, so these two lengths lie on either
    // side of the limit.
    for (const int length : {40, 41}) {
        SCOPED_TRACE(length);
        ScratchFolder folder;
        WriteBytes(folder.File("real.bmp"), OldContent);
        // Built from the file outwards: link0 leads to real.bmp, link1 to link0, and so on. After
        // 40 rounds next is link39.bmp, and following it passes through exactly 40 links.
        std::string next = "real.bmp";
        for (int i = 0; i < length; ++i) {
            const std::string name = "link" + std::to_string(i) + ".bmp";
            fs::create_symlink(next, folder.File(name));
            next = name;
        }
        if (length == 40) {
            WriteOutputFile(folder.File(next), NewContent);
            EXPECT_EQ(ReadBytes(folder.File("real.bmp")), NewContent);
        } else {
            EXPECT_THROW(WriteOutputFile(folder.File(next), NewContent), EFCreateError);
            EXPECT_EQ(ReadBytes(folder.File("real.bmp")), OldContent);
        }
        // The links and real.bmp itself, with no temporary file beside them after either a write
        // or a refusal.
        EXPECT_EQ(folder.Names().size(), static_cast<std::size_t>(length) + 1);
    }
}

TEST(WriteOutputFile, RefusesALoopOfLinks) {
    ScratchFolder folder;
    fs::create_symlink("second.bmp", folder.File("first.bmp"));
    fs::create_symlink("first.bmp", folder.File("second.bmp"));
    try {
        WriteOutputFile(folder.File("first.bmp"), NewContent);
        FAIL() << "no exception";
    } catch (const EFCreateError& error) {
        // The name given is reported, not the link at which following was stopped, with the
        // system's text for ELOOP.
        EXPECT_EQ(error.Message(), "Cannot create file " + folder.File("first.bmp") +
                                       ": Too many levels of symbolic links");
    }
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"first.bmp", "second.bmp"}));
    EXPECT_EQ(fs::read_symlink(folder.File("first.bmp")), "second.bmp");
}

// --- Hard links, owners and set-id bits ------------------------------------------------------

TEST(WriteOutputFile, WritesAHardLinkedFileInPlaceSoEveryNameShowsIt) {
    ScratchFolder folder;
    WriteBytes(folder.File("a.bmp"), OldContent);
    fs::create_hard_link(folder.File("a.bmp"), folder.File("b.bmp"));
    const struct stat before = StatusOf(folder.File("a.bmp"));

    WriteOutputFile(folder.File("a.bmp"), NewContent);

    // Read through the name that was not passed to the save: after a rename it would still show
    // the old content.
    EXPECT_EQ(ReadBytes(folder.File("b.bmp")), NewContent);
    EXPECT_TRUE(SameNode(before, folder.File("a.bmp")));
    // A count of 2 shows that neither name was cut off from the file, which a rename over a.bmp
    // would have done.
    EXPECT_EQ(StatusOf(folder.File("a.bmp")).st_nlink, 2u);
}

TEST(WriteOutputFile, InPlaceShrinksALargerOldFile) {
    ScratchFolder folder;
    // Without cutting the file to its new size, 99991 of these bytes would remain behind the nine
    // new ones.
    WriteBytes(folder.File("a.bmp"), std::vector<std::uint8_t>(100000, 7));
    fs::create_hard_link(folder.File("a.bmp"), folder.File("b.bmp"));
    WriteOutputFile(folder.File("a.bmp"), NewContent);
    EXPECT_EQ(ReadBytes(folder.File("b.bmp")), NewContent);
}

// --- Content made while it is written ---------------------------------------------------------

// Content in uneven pieces (an empty one, one longer than a write at a time), made only when
// asked, from the first piece or from the last; an announced size other than theirs makes a
// content that lies.
class Pieces final : public ContentInPieces {
  public:
    explicit Pieces(std::vector<std::vector<std::uint8_t>> pieces, std::uint64_t announced = 0,
                    bool lastFirst = false)
        : pieces_(std::move(pieces)), announced_(announced), lastFirst_(lastFirst) {}
    std::uint64_t Size() const override {
        // An announced size of 0 means the true total, so this class cannot lie by announcing an
        // empty content.
        if (announced_ != 0) {
            return announced_;
        }
        std::uint64_t size = 0;
        for (const auto& piece : pieces_) {
            size += piece.size();
        }
        return size;
    }
    // The offsets are worked out in file order first, so each piece keeps its place whichever end
    // the handing over starts from. UnevenPieces has sizes 2, 0, 3145733 and 3, giving offsets 0,
    // 2, 2 and 3145735; with lastFirst the taker gets 3145735 first.
    void Produce(const PieceTaker& take) override {
        ++made;
        std::vector<std::uint64_t> offsets;
        std::uint64_t offset = 0;
        for (const auto& piece : pieces_) {
            offsets.push_back(offset);
            offset += piece.size();
        }
        for (std::size_t i = 0; i < pieces_.size(); ++i) {
            const std::size_t at = lastFirst_ ? pieces_.size() - 1 - i : i;
            take(offsets[at], pieces_[at]);
        }
    }
    // Joined in file order whatever lastFirst says, so it is the expected file for both
    // directions.
    std::vector<std::uint8_t> Whole() const {
        std::vector<std::uint8_t> whole;
        for (const auto& piece : pieces_) {
            whole.insert(whole.end(), piece.begin(), piece.end());
        }
        return whole;
    }
    // Counts the calls of Produce, so a test can tell whether the content was made once, again, or
    // not at all.
    int made = 0;

  private:
    std::vector<std::vector<std::uint8_t>> pieces_;
    std::uint64_t announced_;
    bool lastFirst_;
};

Pieces UnevenPieces(bool lastFirst = false) {
    std::vector<std::uint8_t> long_((std::size_t{3} << 20) + 5);
    for (std::size_t i = 0; i < long_.size(); ++i) {
        // i * 7 alone repeats every 256 bytes, which would hide a block written at the wrong
        // place. The second term shifts the pattern: byte 0 is 0, while the byte 1 MiB further on
        // is 255.
        long_[i] = static_cast<std::uint8_t>(i * 7 + i / 4099);
    }
    return Pieces({{'B', 'M'}, {}, long_, {1, 2, 3}}, 0, lastFirst);
}

// Each way of writing gets the content whole, its pieces in order or not: a new file and a
// replaced one by a rename, a hard link in place (where the pieces are gathered first).
TEST(WriteOutputFileInPieces, WritesTheWholeContentEachWay) {
    for (const bool lastFirst : {false, true}) {
        ScratchFolder folder;
        WriteBytes(folder.File("old.bmp"), OldContent);
        WriteBytes(folder.File("linked.bmp"), OldContent);
        fs::create_hard_link(folder.File("linked.bmp"), folder.File("other.bmp"));
        for (const char* name : {"new.bmp", "old.bmp", "linked.bmp"}) {
            // New for each name, so that made starts from 0 and the check below concerns this save
            // alone.
            Pieces content = UnevenPieces(lastFirst);
            WriteOutputFile(folder.File(name), content);
            // Making the content may be costly, so it is asked for once per save, also where the
            // pieces are gathered before the file is overwritten.
            EXPECT_EQ(content.made, 1) << name;
            // Compared inside EXPECT_TRUE so that a failure does not print contents of 3 MiB.
            EXPECT_TRUE(ReadBytes(folder.File(name)) == content.Whole()) << name;
        }
        EXPECT_TRUE(ReadBytes(folder.File("other.bmp")) == UnevenPieces().Whole());
        EXPECT_EQ(folder.Names(),
                  (std::set<std::string>{"new.bmp", "old.bmp", "linked.bmp", "other.bmp"}));
    }
}

// Content that does not add up to its size is not published: the old file stays, nothing is left.
TEST(WriteOutputFileInPieces, RefusesPiecesThatDoNotAddUpToTheSize) {
    ScratchFolder folder;
    WriteBytes(folder.File("old.bmp"), OldContent);
    WriteBytes(folder.File("linked.bmp"), OldContent);
    fs::create_hard_link(folder.File("linked.bmp"), folder.File("other.bmp"));
    for (const char* name : {"new.bmp", "old.bmp", "linked.bmp"}) {
        // The pieces hold 5 bytes. With 3 announced the first piece fills the size and the second
        // is surplus, with 4 the second piece crosses the end, and with 100 the content stops
        // short.
        for (const std::uint64_t announced :
             {std::uint64_t{3}, std::uint64_t{4}, std::uint64_t{100}}) {
            Pieces lying({{1, 2, 3}, {4, 5}}, announced);
            // A logic_error, not EFCreateError: the fault lies with the content's own promise and
            // not with the output file.
            EXPECT_THROW(WriteOutputFile(folder.File(name), lying), std::logic_error) << name;
        }
    }
    EXPECT_EQ(ReadBytes(folder.File("old.bmp")), OldContent);
    // This is linked.bmp under its other name, so it shows that the overwrite in place had not
    // begun when the pieces were refused.
    EXPECT_EQ(ReadBytes(folder.File("other.bmp")), OldContent);
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"old.bmp", "linked.bmp", "other.bmp"}));
}

// A refused output is refused before any of its content is made.
TEST(WriteOutputFileInPieces, AsksForNothingWhenTheOutputIsRefused) {
    ScratchFolder folder;
    // A folder is refused from its status alone, so there is no need to produce anything before
    // the refusal.
    fs::create_directory(folder.File("folder.bmp"));
    Pieces content = UnevenPieces();
    EXPECT_THROW(WriteOutputFile(folder.File("folder.bmp"), content), EFCreateError);
    EXPECT_EQ(content.made, 0);
}

struct SetIdCase {
    const char* Name;
    mode_t Mode;
    bool HardLinked;  // written in place rather than replaced
};

void PrintTo(const SetIdCase& c, std::ostream* out) {
    *out << c.Name;
}

class WriteOutputFileSetId : public ::testing::TestWithParam<SetIdCase> {};

TEST_P(WriteOutputFileSetId, NeverStaysOnThePicture) {
    ScratchFolder folder;
    const std::string target = folder.File("picture.bmp");
    WriteBytes(target, OldContent);
    // Set before the hard link is made, which changes nothing for it: both names share one inode
    // and so one mode.
    ASSERT_EQ(::chmod(target.c_str(), GetParam().Mode), 0);
    if (GetParam().HardLinked) {
        fs::create_hard_link(target, folder.File("other.bmp"));
    }
    WriteOutputFile(target, NewContent);
    EXPECT_EQ(ReadBytes(target), NewContent);
    // Only the nine permission bits are kept: 04755 becomes 0755 and 06775 becomes 0775. Linux
    // drops set-id bits by itself when an ordinary user writes to such a file but not when root
    // does, so the save in place cannot leave this to the system.
    EXPECT_EQ(StatusOf(target).st_mode & 07777, GetParam().Mode & 0777);
}

INSTANTIATE_TEST_SUITE_P(Cases, WriteOutputFileSetId,
                         ::testing::Values(SetIdCase{"SetUserIdReplaced", 04755, false},
                                           SetIdCase{"SetGroupIdReplaced", 02775, false},
                                           SetIdCase{"BothReplaced", 06750, false},
                                           SetIdCase{"SetUserIdInPlace", 04755, true},
                                           SetIdCase{"BothInPlace", 06775, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Root can give the new file the old one's owner, so a rename keeps whose file it is.
TEST(WriteOutputFile, KeepsTheOwnerAndGroupOfAnotherUsersFile) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to make a file of another user";
    }
    ScratchFolder folder;
    const std::string target = folder.File("theirs.bmp");
    WriteBytes(target, OldContent);
    // Without this the file would belong to root, the user running the test, and a save that
    // ignored ownership would pass.
    ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);

    WriteOutputFile(target, NewContent);

    const struct stat after = StatusOf(target);
    EXPECT_EQ(after.st_uid, 65534u);
    EXPECT_EQ(after.st_gid, 65534u);
    // Checked along with the owner, because giving a file to another user and setting its mode are
    // separate steps of a save.
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadBytes(target), NewContent);
}

}  // namespace
