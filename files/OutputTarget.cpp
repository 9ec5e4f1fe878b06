#include "files/OutputTarget.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "files/FileKind.h"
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

void InspectLink(OutputTarget& target) {
    target.ThroughLink = true;
    target.Way = OutputWay::InPlace;
    if (::stat(target.FileName.c_str(), &target.Existing) == 0) {
        RequireRegularFile(target.Existing, true);
        target.Exists = true;
    } else if (errno != ENOENT) {
        FailWithErrno();  // a loop of links, a folder on the way that cannot be searched, ...
    }
}

void InspectExistingFile(OutputTarget& target) {
    RequireRegularFile(target.Existing, false);
    RequireWritable(target.FileName);
    target.Exists = true;
    // Another name of the same file would keep the old content after a rename; a folder the user
    // cannot write to allows no rename at all.
    if (target.Existing.st_nlink > 1 || !FolderIsWritable(target.FolderPath)) {
        target.Way = OutputWay::InPlace;
    }
}

}  // namespace

OutputTarget InspectOutput(const std::string& fileName) {
    if (fileName.empty()) {
        throw SaveFailure{"no file name was given"};
    }
    OutputTarget target;
    target.FileName = fileName;
    const std::filesystem::path path(fileName);
    target.FolderPath = path.has_parent_path() ? path.parent_path().string() : std::string(".");
    target.Name = path.filename().string();

    if (::lstat(fileName.c_str(), &target.Existing) != 0) {
        if (errno != ENOENT) {
            FailWithErrno();
        }
        if (target.Name.empty()) {
            throw SaveFailure{"the name ends in a slash, as only a folder's name may"};
        }
        return target;  // a new file
    }
    if (S_ISLNK(target.Existing.st_mode)) {
        InspectLink(target);
    } else {
        InspectExistingFile(target);
    }
    return target;
}

}  // namespace files
