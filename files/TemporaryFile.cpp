#include "files/TemporaryFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>

#include "files/SaveFailure.h"

namespace files {

namespace {

// Short and of a fixed length, so that an output name close to the longest a folder allows can
// still be written.
std::string RandomTemporaryName() {
    thread_local std::mt19937_64 generator{std::random_device{}()};
    static constexpr char digits[] = "0123456789abcdef";
    std::uint64_t bits = generator();
    std::string name = ".torvelle-";
    for (int i = 0; i < 12; ++i, bits >>= 4) {
        name += digits[bits & 0xF];
    }
    return name + ".tmp";
}

// Giving an unnamed file a name goes through its /proc entry (linkat with AT_EMPTY_PATH would
// need a capability); without /proc mounted, only named files will do.
bool CanNameUnnamedFiles() {
    return ::access("/proc/self/fd", X_OK) == 0;
}

// Errors by which a file system says it has no unnamed files.
bool MeansNoUnnamedFiles(int error) {
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

constexpr int kAttempts = 16;

}  // namespace

TemporaryFile::TemporaryFile(int folderFd, TemporaryKind wanted)
    : folderFd_(folderFd), kind_(wanted) {
    if (kind_ == TemporaryKind::Unnamed && CanNameUnnamedFiles()) {
        fd_ = FileDescriptor(::openat(folderFd_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
        if (fd_.IsOpen()) {
            return;
        }
        if (!MeansNoUnnamedFiles(errno)) {
            FailWithErrno();
        }
    }
    kind_ = TemporaryKind::Named;
    CreateNamed();
}

void TemporaryFile::CreateNamed() {
    // O_EXCL makes a name that is taken, even by another saver at the same moment, fail instead
    // of being shared; a few fresh random names make a clash harmless.
    for (int attempt = 0; attempt < kAttempts && !fd_.IsOpen(); ++attempt) {
        const std::string name = RandomTemporaryName();
        // No signal between creating the file and arming its removal.
        const InterruptsHeld held;
        fd_ = FileDescriptor(
            ::openat(folderFd_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (fd_.IsOpen()) {
            name_ = name;
            removal_ = std::make_unique<RemovedOnInterrupt>(folderFd_, name_);
        } else if (errno != EEXIST) {
            FailWithErrno();
        }
    }
    if (!fd_.IsOpen()) {
        FailWithError(EEXIST);
    }
}

TemporaryFile::~TemporaryFile() {
    fd_ = FileDescriptor();
    if (!name_.empty()) {
        ::unlinkat(folderFd_, name_.c_str(), 0);
    }
}

void TemporaryFile::Write(std::span<const std::uint8_t> bytes, SaveStep afterEachPiece) {
    WriteAllInPieces(fd_.Get(), bytes, afterEachPiece);
}

void TemporaryFile::Write(ContentInPieces& content) {
    // The disk is asked to start on what is written every so often: the flush before the rename
    // still waits for all of it, but less long.
    constexpr std::uint64_t kStartWritebackEvery = std::uint64_t{4} << 20;
    std::uint64_t unstarted = 0;
    ProduceChecked(content, [&](std::uint64_t offset, std::span<const std::uint8_t> piece) {
        WriteAllInPieces(fd_.Get(), piece, SaveStep::TemporaryPieceWritten,
                         static_cast<off_t>(offset));
        unstarted += piece.size();
        if (unstarted >= kStartWritebackEvery) {
            ::sync_file_range(fd_.Get(), 0, 0, SYNC_FILE_RANGE_WRITE);
            unstarted = 0;
        }
    });
}

// The one moment an unnamed file is visible under a name other than the output's: held from
// interrupts together with the rename that follows.
std::string TemporaryFile::LinkUnderTemporaryName() {
    const std::string procEntry = "/proc/self/fd/" + std::to_string(fd_.Get());
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const std::string name = RandomTemporaryName();
        if (::linkat(AT_FDCWD, procEntry.c_str(), folderFd_, name.c_str(), AT_SYMLINK_FOLLOW) ==
            0) {
            return name;
        }
        if (errno != EEXIST) {
            FailWithErrno();
        }
    }
    FailWithError(EEXIST);
}

void TemporaryFile::Publish(const std::string& name) {
    SyncFile(fd_.Get());
    ReachSaveStep(SaveStep::TemporaryComplete);
    const InterruptsHeld held;
    if (kind_ == TemporaryKind::Unnamed) {
        name_ = LinkUnderTemporaryName();
    }
    fd_.Close();
    if (::renameat(folderFd_, name_.c_str(), folderFd_, name.c_str()) != 0) {
        const int error = errno;
        ::unlinkat(folderFd_, name_.c_str(), 0);
        name_.clear();
        FailWithError(error);
    }
    name_.clear();
    ReachSaveStep(SaveStep::Renamed);
}

bool TemporaryFile::PublishAsNew(const std::string& name) {
    SyncFile(fd_.Get());
    int linked = 0;
    if (kind_ == TemporaryKind::Unnamed) {
        const std::string procEntry = "/proc/self/fd/" + std::to_string(fd_.Get());
        linked = ::linkat(AT_FDCWD, procEntry.c_str(), folderFd_, name.c_str(), AT_SYMLINK_FOLLOW);
    } else {
        linked = ::renameat2(folderFd_, name_.c_str(), folderFd_, name.c_str(), RENAME_NOREPLACE);
        if (linked != 0 && errno == EINVAL) {  // a file system that cannot refuse to replace
            linked = ::linkat(folderFd_, name_.c_str(), folderFd_, name.c_str(), 0);
        } else if (linked == 0) {
            name_.clear();
        }
    }
    if (linked == 0) {
        return true;
    }
    if (errno == EEXIST) {
        return false;
    }
    FailWithErrno();
}

}  // namespace files
