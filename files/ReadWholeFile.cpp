#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <span>

#include "files/FileIo.h"
#include "files/FileKind.h"
#include "support/Exceptions.h"

namespace files {

namespace {

[[noreturn]] void FailToOpen(const std::string& fileName, const std::string& reason) {
    throw EFOpenError("Cannot open file " + fileName + ": " + reason);
}

// Closes the descriptor on every way out of a read.
class OpenFile {
  public:
    explicit OpenFile(int fd) : fd_(fd) {}
    ~OpenFile() { ::close(fd_); }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int Fd() const { return fd_; }

  private:
    int fd_;
};

// O_NONBLOCK: opening a FIFO for reading otherwise waits for a writer, forever if none comes,
// before the descriptor can be checked; a device may wait too. On a regular file it changes
// nothing.
OpenFile OpenRegularFile(const std::string& fileName) {
    if (fileName.empty()) {
        FailToOpen(fileName, "no file name was given");
    }
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        FailToOpen(fileName, std::strerror(errno));
    }
    return OpenFile(fd);
}

std::uint64_t SizeOfRegularFile(const std::string& fileName, int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        FailToOpen(fileName, std::strerror(errno));
    }
    // A folder, FIFO or device has no size to check in advance (and may never end).
    if (S_ISDIR(status.st_mode)) {
        FailToOpen(fileName, "it is a folder");
    }
    if (!S_ISREG(status.st_mode)) {
        FailToOpen(fileName, "it is " + DescribeFileKind(status.st_mode) + ", not a regular file");
    }
    return static_cast<std::uint64_t>(status.st_size);
}

// Reads until the buffer is full or the file ends; a file that shrank since it was measured
// yields the bytes it still has.
std::size_t ReadInto(const std::string& fileName, int fd, std::span<std::uint8_t> buffer) {
    std::size_t filled = 0;
    while (filled < buffer.size()) {
        const ssize_t got = ::read(fd, buffer.data() + filled, buffer.size() - filled);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            FailToOpen(fileName, std::strerror(errno));
        }
        if (got == 0) {
            break;
        }
        filled += static_cast<std::size_t>(got);
    }
    return filled;
}

// Opens and measures the file, asks `allocate` for a buffer of its size and reads the file into
// it; returns how many bytes it got.
template <class Allocate>
std::size_t ReadWholeInto(const std::string& fileName, std::uint64_t maxBytes, Allocate allocate) {
    const OpenFile file = OpenRegularFile(fileName);
    const std::uint64_t size = SizeOfRegularFile(fileName, file.Fd());
    if (size > maxBytes) {
        FailToOpen(fileName, "the file is larger than " + std::to_string(maxBytes) + " bytes");
    }
    std::span<std::uint8_t> buffer;
    try {
        buffer = allocate(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        FailToOpen(fileName, "not enough memory to read it");
    }
    return ReadInto(fileName, file.Fd(), buffer);
}

}  // namespace

std::vector<std::uint8_t> ReadWholeFile(const std::string& fileName, std::uint64_t maxBytes) {
    std::vector<std::uint8_t> bytes;
    const std::size_t got = ReadWholeInto(fileName, maxBytes, [&bytes](std::size_t size) {
        bytes.resize(size);
        return std::span<std::uint8_t>(bytes);
    });
    bytes.resize(got);
    return bytes;
}

ByteBuffer ReadWholeFileUncleared(const std::string& fileName, std::uint64_t maxBytes) {
    ByteBuffer bytes;
    const std::size_t got = ReadWholeInto(fileName, maxBytes, [&bytes](std::size_t size) {
        bytes = ByteBuffer(size);
        return bytes.Bytes();
    });
    bytes.Truncate(got);
    return bytes;
}

std::vector<std::uint8_t> ReadFileStart(const std::string& fileName, std::size_t maxBytes) {
    const OpenFile file = OpenRegularFile(fileName);
    const std::uint64_t size = SizeOfRegularFile(fileName, file.Fd());
    std::vector<std::uint8_t> bytes(
        static_cast<std::size_t>(std::min<std::uint64_t>(size, maxBytes)));
    bytes.resize(ReadInto(fileName, file.Fd(), bytes));
    return bytes;
}

}  // namespace files
