#pragma once

#include <sys/types.h>

#include <cstdint>
#include <span>

#include "files/SaveSteps.h"

namespace files {

// An open file descriptor, closed when it goes out of scope.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    ~FileDescriptor();
    FileDescriptor(FileDescriptor&& other) noexcept;
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int Get() const { return fd_; }
    bool IsOpen() const { return fd_ >= 0; }
    // Closes now and reports a failure (SaveFailure): on some file systems a write error only
    // shows when the file is closed.
    void Close();

  private:
    int fd_;
};

// Writes all of `bytes` from `offset` on, going on after interruptions; throws SaveFailure.
void WriteAllAt(int fd, std::span<const std::uint8_t> bytes, off_t offset);

// WriteAllAt from `offset` a piece at a time, reaching `afterEachPiece` after each, so that a test
// can stop a save part way through its content.
void WriteAllInPieces(int fd, std::span<const std::uint8_t> bytes, SaveStep afterEachPiece,
                      off_t offset = 0);

// Flushes the file's content and size to the disk; throws SaveFailure.
void SyncFile(int fd);

// Makes a change of the folder's names durable. By the time this runs the new content has its
// name already, so a failure here does not make the save fail.
void SyncFolder(int folderFd);

}  // namespace files
