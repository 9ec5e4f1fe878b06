#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "files/FileDescriptor.h"
#include "files/FileKind.h"
#include "files/OutputWrites.h"
#include "files/RecoveryCopy.h"
#include "files/SaveFailure.h"
#include "files/SaveSignals.h"
#include "files/SaveSteps.h"

namespace files {

namespace {

FileDescriptor OpenForOverwrite(const OutputTarget& target) {
    FileDescriptor fd(
        ::open(target.FileName.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd.IsOpen()) {
        FailWithErrno();
    }
    return fd;
}

// Two saves of one file at once (two batch commands, the window and a batch command) would mix
// their pieces in place: the second waits until the first has written, flushed and removed its
// recovery copy. A file system without such locks is written as before.
void LockAgainstOtherSaves(int fd) {
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    ReachSaveStep(SaveStep::Locked);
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
    WriteAllInPieces(fd, bytes, SaveStep::OverwritePieceWritten);
    if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) {
        FailWithErrno();
    }
    SyncFile(fd);
    ReachSaveStep(SaveStep::Overwritten);
}

}  // namespace

void WriteInPlace(const OutputTarget& target, std::span<const std::uint8_t> bytes) {
    FileDescriptor fd = OpenForOverwrite(target);
    LockAgainstOtherSaves(fd.Get());
    const struct stat status = StatusOf(fd.Get());
    RequireWithinFileSizeLimit(bytes.size());
    ReserveSpace(fd.Get(), bytes.size());
    ClearSetIdBits(fd.Get(), status);
    RecoveryCopy copy(target, status.st_mode & 0777, bytes);
    // From the copy's name to its removal: an interrupt then waits, so that it cannot leave a
    // half-written file, nor a copy where the file is whole.
    const InterruptsHeld held;
    copy.Keep();
    try {
        Overwrite(fd.Get(), bytes);
    } catch (const SaveFailure& failure) {
        const std::string kept = copy.Path();
        throw SaveFailure{kept.empty()
                              ? failure.Reason
                              : failure.Reason + " (the whole picture is in " + kept + ")"};
    }
    // The lock goes with the descriptor: only once the copy is gone.
    copy.Remove();
    fd.Close();
}

}  // namespace files
