#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>

#include "Exceptions.h"
#include "FileIo.h"

namespace {

// A failure on the way, with the reason that the message to the user will carry.
struct WriteFailure {
    std::string reason;
};

[[noreturn]] void FailWithErrno() {
    throw WriteFailure{std::strerror(errno)};
}

// The file a save really replaces: the one a symbolic link names, like a write in place would.
std::string ResolveTarget(const std::string& fileName) {
    struct stat status {};
    if (::lstat(fileName.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
        return fileName;
    }
    char resolved[PATH_MAX];
    // A dangling link is replaced by the new file itself.
    return ::realpath(fileName.c_str(), resolved) != nullptr ? std::string(resolved) : fileName;
}

std::string RandomSuffix() {
    thread_local std::mt19937_64 generator{std::random_device{}()};
    static constexpr char digits[] = "0123456789abcdef";
    std::uint64_t bits = generator();
    std::string suffix;
    for (int i = 0; i < 12; ++i, bits >>= 4) {
        suffix += digits[bits & 0xF];
    }
    return suffix;
}

// A temporary file beside the target, removed again unless it was renamed over the target.
class TemporaryFile {
  public:
    explicit TemporaryFile(const std::filesystem::path& target) {
        const std::filesystem::path folder = target.parent_path();
        // Built by appending: GCC 12 warns wrongly about `"." + string` (its bug 105329).
        std::string prefix = ".";
        prefix += target.filename().string();
        prefix += ".tmp-";
        // O_EXCL makes a name that is taken, even by another saver at the same moment, fail
        // instead of being shared; a few fresh random names make a clash harmless.
        for (int attempt = 0; attempt < 16; ++attempt) {
            path_ = folder / (prefix + RandomSuffix());
            fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd_ >= 0 || errno != EEXIST) {
                break;
            }
        }
        if (fd_ < 0) {
            FailWithErrno();
        }
    }
    ~TemporaryFile() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        if (!renamed_) {
            ::unlink(path_.c_str());
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    void Write(std::span<const std::uint8_t> bytes) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t wrote = ::write(fd_, bytes.data() + done, bytes.size() - done);
            if (wrote < 0 && errno == EINTR) {
                continue;
            }
            if (wrote < 0) {
                FailWithErrno();
            }
            done += static_cast<std::size_t>(wrote);
        }
    }

    // An existing target's permissions carry over, as they would when it is overwritten in place.
    void TakePermissionsOf(const std::filesystem::path& target) {
        struct stat status {};
        if (::stat(target.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
            ::fchmod(fd_, status.st_mode & 07777) != 0) {
            FailWithErrno();
        }
    }

    // Flushes and closes before the rename, so that the target never names a partial file.
    void RenameOver(const std::filesystem::path& target) {
        if (::fsync(fd_) != 0) {
            FailWithErrno();
        }
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) {
            FailWithErrno();
        }
        if (::rename(path_.c_str(), target.c_str()) != 0) {
            FailWithErrno();
        }
        renamed_ = true;
    }

  private:
    std::filesystem::path path_;
    int fd_ = -1;
    bool renamed_ = false;
};

// Makes the rename itself durable. The new content is already in place when this runs, so a
// failure here does not make the save fail.
void SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

void ReplaceFile(const std::filesystem::path& target, std::span<const std::uint8_t> bytes) {
    if (target.filename().empty()) {
        throw WriteFailure{"the name does not name a file"};
    }
    TemporaryFile temporary(target);
    temporary.Write(bytes);
    temporary.TakePermissionsOf(target);
    temporary.RenameOver(target);
    SyncFolder(target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path());
}

}  // namespace

void WriteFileAtomically(const std::string& fileName, std::span<const std::uint8_t> bytes) {
    try {
        ReplaceFile(std::filesystem::path(ResolveTarget(fileName)), bytes);
    } catch (const WriteFailure& failure) {
        throw EFCreateError("Cannot create file " + fileName + ": " + failure.reason);
    }
}
