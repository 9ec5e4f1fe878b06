#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "files/FileDescriptor.h"
#include "files/FileKind.h"
#include "files/OutputWrites.h"
#include "files/SaveFailure.h"
#include "files/SaveSignals.h"

namespace files {

namespace {

FileDescriptor OpenForOverwrite(const OutputTarget& target) {
    int flags = O_WRONLY | O_NONBLOCK | O_CLOEXEC;
    flags |= target.ThroughLink ? 0 : O_NOFOLLOW;
    flags |= target.Exists ? 0 : O_CREAT;
    FileDescriptor fd(::open(target.FileName.c_str(), flags, 0666));
    if (!fd.IsOpen()) {
        FailWithErrno();
    }
    return fd;
}

struct stat StatusOf(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        FailWithErrno();
    }
    // Checked again on the open file: the name may have changed hands since it was inspected.
    if (!S_ISREG(status.st_mode)) {
        throw SaveFailure{"it is " + DescribeFileKind(status.st_mode) + ", not a regular file"};
    }
    return status;
}

// A writer without the right to change the mode loses the bits anyway: the system clears them
// when someone other than a privileged user writes the file.
void ClearSetIdBits(int fd, const struct stat& status) {
    const mode_t setId = S_ISUID | S_ISGID;
    if ((status.st_mode & setId) != 0 && ::fchmod(fd, status.st_mode & 07777 & ~setId) != 0 &&
        errno != EPERM) {
        FailWithErrno();
    }
}

// A write past the file-size limit would stop part way, with the old content already overwritten.
void RequireWithinFileSizeLimit(std::size_t newSize) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        newSize > limit.rlim_cur) {
        FailWithError(EFBIG);
    }
}

// Claims the disk space before a byte of the old content is overwritten, so a full disk fails the
// save while the old content is still whole. The size stays as it is (the file shows nothing new
// yet); file systems that cannot reserve space are written without.
void ReserveSpace(int fd, std::size_t newSize) {
    if (newSize == 0 || ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(newSize)) == 0 ||
        errno == EOPNOTSUPP || errno == ENOSYS) {
        return;
    }
    FailWithErrno();
}

void Overwrite(int fd, std::span<const std::uint8_t> bytes) {
    const InterruptsHeld held;
    WriteAllAt(fd, bytes, 0);
    if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) {
        FailWithErrno();
    }
    SyncFile(fd);
}

// Takes back a file created behind a dangling link, found by its descriptor's path, unless
// something else has taken that path since.
void RemoveCreatedFile(int fd) {
    char path[PATH_MAX];
    const std::string procEntry = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = ::readlink(procEntry.c_str(), path, sizeof path - 1);
    struct stat opened {};
    struct stat named {};
    if (length <= 0 || ::fstat(fd, &opened) != 0) {
        return;
    }
    path[length] = '\0';
    if (::lstat(path, &named) == 0 && named.st_dev == opened.st_dev &&
        named.st_ino == opened.st_ino) {
        ::unlink(path);
    }
}

}  // namespace

void WriteInPlace(const OutputTarget& target, std::span<const std::uint8_t> bytes) {
    FileDescriptor fd = OpenForOverwrite(target);
    try {
        const struct stat status = StatusOf(fd.Get());
        RequireWithinFileSizeLimit(bytes.size());
        ReserveSpace(fd.Get(), bytes.size());
        ClearSetIdBits(fd.Get(), status);
        Overwrite(fd.Get(), bytes);
        fd.Close();
    } catch (const SaveFailure&) {
        if (!target.Exists && fd.IsOpen()) {
            RemoveCreatedFile(fd.Get());
        }
        throw;
    }
}

}  // namespace files
