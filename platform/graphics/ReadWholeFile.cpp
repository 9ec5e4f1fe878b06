#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <utility>

#include "Exceptions.h"
#include "FileIo.h"
#include "FileKind.h"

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

template <class Buffer>
Buffer AllocateBuffer(const std::string& fileName, std::uint64_t size) {
    try {
        return Buffer(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        FailToOpen(fileName, "not enough memory to read it");
    }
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

template <class Buffer>
Buffer ReadWhole(const std::string& fileName, std::uint64_t maxBytes) {
    const OpenFile file = OpenRegularFile(fileName);
    const std::uint64_t size = SizeOfRegularFile(fileName, file.Fd());
    if (size > maxBytes) {
        FailToOpen(fileName, "the file is larger than " + std::to_string(maxBytes) + " bytes");
    }
    Buffer bytes = AllocateBuffer<Buffer>(fileName, size);
    const std::size_t filled = ReadInto(fileName, file.Fd(), {bytes.data(), size});
    bytes.resize(filled);
    return bytes;
}

// ByteBuffer as ReadWhole sees a buffer.
class UnclearedBytes {
  public:
    explicit UnclearedBytes(std::size_t size) : buffer_(size) {}
    std::uint8_t* data() { return buffer_.Data(); }
    void resize(std::size_t size) { buffer_.Truncate(size); }
    ByteBuffer Take() { return std::move(buffer_); }

  private:
    ByteBuffer buffer_;
};

}  // namespace

std::vector<std::uint8_t> ReadWholeFile(const std::string& fileName, std::uint64_t maxBytes) {
    return ReadWhole<std::vector<std::uint8_t>>(fileName, maxBytes);
}

ByteBuffer ReadWholeFileUncleared(const std::string& fileName, std::uint64_t maxBytes) {
    return ReadWhole<UnclearedBytes>(fileName, maxBytes).Take();
}

std::vector<std::uint8_t> ReadFileStart(const std::string& fileName, std::size_t maxBytes) {
    const OpenFile file = OpenRegularFile(fileName);
    const std::uint64_t size = SizeOfRegularFile(fileName, file.Fd());
    std::vector<std::uint8_t> bytes(
        static_cast<std::size_t>(std::min<std::uint64_t>(size, maxBytes)));
    bytes.resize(ReadInto(fileName, file.Fd(), bytes));
    return bytes;
}
