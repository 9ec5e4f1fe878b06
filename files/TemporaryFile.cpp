#include "files/TemporaryFile.h"

#include <fcntl.h>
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

void TemporaryFile::Write(std::span<const std::uint8_t> bytes) {
    WriteAllAt(fd_.Get(), bytes, 0);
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
}

}  // namespace files
