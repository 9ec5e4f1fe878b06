/*
 * Owns descriptors and does the writing and flushing of a save on them. A negative number means
 * nothing is owned, so closing and moving both leave -1 behind. Writes name their own offset and
 * do not depend on the descriptor's file position.
 */
#include "files/FileDescriptor.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

#include "files/SaveFailure.h"

namespace files {

FileDescriptor::~FileDescriptor() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

FileDescriptor::FileDescriptor(FileDescriptor&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)) {}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

void FileDescriptor::Close() {
    // The number is given up before closing, so the destructor cannot close it again when the
    // failure is thrown. EINTR is not a failure here, as Linux has released the descriptor by
    // then.
    const int fd = std::exchange(fd_, -1);
    if (fd >= 0 && ::close(fd) != 0 && errno != EINTR) {
        FailWithErrno();
    }
}

void WriteAllAt(int fd, std::span<const std::uint8_t> bytes, off_t offset) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::pwrite(fd, bytes.data() + done, bytes.size() - done,
                                       offset + static_cast<off_t>(done));
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote < 0) {
            FailWithErrno();
        }
        // pwrite may take fewer bytes than asked, so the next round goes on from what was written.
        done += static_cast<std::size_t>(wrote);
    }
}

void WriteAllInPieces(int fd, std::span<const std::uint8_t> bytes, SaveStep afterEachPiece,
                      off_t offset) {
    constexpr std::size_t kPiece = std::size_t{1} << 20;
    // 2.5 MiB goes out as pieces of 1, 1 and 0.5 MiB and reaches the step three times; empty
    // content never reaches it.
    for (std::size_t done = 0; done < bytes.size(); done += kPiece) {
        WriteAllAt(fd, bytes.subspan(done, std::min(kPiece, bytes.size() - done)),
                   offset + static_cast<off_t>(done));
        ReachSaveStep(afterEachPiece);
    }
}

void SyncFile(int fd) {
    if (::fsync(fd) != 0) {
        FailWithErrno();
    }
}

void SyncFolder(int folderFd) {
    // The folder may be open only as a path (O_PATH), which cannot be flushed.
    const int fd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace files
