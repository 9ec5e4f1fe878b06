#include "files/OutputTarget.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "files/FileKind.h"
#include "files/LinkChain.h"
#include "files/SaveFailure.h"

namespace files {

namespace {

// Only regular files are outputs: a rename would put a file in place of a FIFO, a device node or a
// socket (as root, even of /dev/null), and writing into one could block or reach hardware.
void RequireRegularFile(const struct stat& status, bool throughLink) {
    if (S_ISREG(status.st_mode)) {
        return;
    }
    const std::string kind = DescribeFileKind(status.st_mode);
    const std::string what = throughLink ? "it is a symbolic link to " + kind : "it is " + kind;
    throw SaveFailure{S_ISDIR(status.st_mode) ? what : what + ", not a regular file"};
}

// A file the user may not write is refused as a plain overwrite would refuse it, even where the
// folder would let a rename replace it.
void RequireWritable(const std::string& fileName) {
    const int fd = ::open(fileName.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        FailWithErrno();
    }
    ::close(fd);
}

bool FolderIsWritable(const std::string& folder) {
    return ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

void InspectExistingFile(OutputTarget& target) {
    RequireRegularFile(target.Existing, target.ThroughLink);
    RequireWritable(target.FileName);
    target.Exists = true;
    // Another name of the same file would keep the old content after a rename; a folder the user
    // cannot write to allows no rename at all.
    if (target.Existing.st_nlink > 1 || !FolderIsWritable(target.FolderPath)) {
        target.Way = OutputWay::InPlace;
    }
}

void SetNames(OutputTarget& target, const std::string& fileName) {
    target.FileName = fileName;
    const std::filesystem::path path(fileName);
    target.FolderPath = path.has_parent_path() ? path.parent_path().string() : std::string(".");
    target.Name = path.filename().string();
}

}  // namespace

OutputTarget InspectOutput(const std::string& fileName) {
    if (fileName.empty()) {
        throw SaveFailure{"no file name was given"};
    }
    OutputTarget target;
    // A link stays as the user made it: the file at the end of its chain is the output, written
    // by the same rules as a file named directly, in that file's own folder.
    const std::string written = FileAtEndOfLinks(fileName);
    target.ThroughLink = written != fileName;
    SetNames(target, written);

    if (::lstat(written.c_str(), &target.Existing) != 0) {
        if (errno != ENOENT) {
            FailWithErrno();
        }
        if (target.Name.empty()) {
            throw SaveFailure{"the name ends in a slash, as only a folder's name may"};
        }
        return target;  // a new file
    }
    InspectExistingFile(target);
    return target;
}

}  // namespace files
