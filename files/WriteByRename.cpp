/*
 * Replaces an output by writing the new content to a temporary file in the same folder and
 * publishing it under the output's name. An existing file's owner and group, then its permission
 * bits, are put on the temporary first. A result of false means the owner could not be kept; the
 * old file is then unchanged.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/FileDescriptor.h"
#include "files/OutputWrites.h"
#include "files/SaveFailure.h"

namespace files {

namespace {

bool TakeOwnerOf(int fd, const struct stat& existing) {
    struct stat mine {};
    if (::fstat(fd, &mine) != 0) {
        FailWithErrno();
    }
    if (mine.st_uid == existing.st_uid && mine.st_gid == existing.st_gid) {
        return true;
    }
    if (::fchown(fd, existing.st_uid, existing.st_gid) == 0) {
        return true;
    }
    // Lacking the right to change the owner is an answer for the caller, not an error.
    if (errno == EPERM) {
        return false;
    }
    FailWithErrno();
}

}  // namespace

bool WriteByRename(const OutputTarget& target, std::span<const std::uint8_t> bytes,
                   TemporaryKind temporaryKind) {
    WholeContent content(bytes);
    return WriteByRename(target, content, temporaryKind);
}

bool WriteByRename(const OutputTarget& target, ContentInPieces& content,
                   TemporaryKind temporaryKind) {
    const FileDescriptor folder(
        ::open(target.FolderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder.IsOpen()) {
        FailWithErrno();
    }
    TemporaryFile temporary(folder.Get(), temporaryKind);
    if (target.Exists) {
        if (!TakeOwnerOf(temporary.Fd(), target.Existing)) {
            return false;
        }
        // A picture is no program: set-user-id and set-group-id would only make it a risk.
        if (::fchmod(temporary.Fd(), target.Existing.st_mode & 0777) != 0) {
            FailWithErrno();
        }
    }
    // Both returns of false lie above this line, so `content` is still unused when the caller
    // turns to writing in place.
    temporary.Write(content);
    temporary.Publish(target.Name);
    SyncFolder(folder.Get());
    return true;
}

}  // namespace files
