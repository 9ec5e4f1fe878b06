#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "files/FileIo.h"
#include "files/SaveSignals.h"
#include "support/Exceptions.h"

namespace files {

namespace {

// A pipe's first chunk holds a small picture whole; each one after is twice the last, up to the
// largest, so a long stream takes few reads and little more memory than it holds.
constexpr std::size_t kFirstChunkBytes = std::size_t{64} << 10;
constexpr std::size_t kLargestChunkBytes = std::size_t{64} << 20;

[[noreturn]] void FailToRead(const std::string& name, const std::string& reason) {
    throw EFOpenError("Cannot read " + name + ": " + reason);
}

// A stream left non-blocking by whoever opened it answers EAGAIN instead of waiting: wait here.
void AwaitReady(int fd, short events) {
    pollfd ready{fd, events, 0};
    while (::poll(&ready, 1, -1) < 0 && errno == EINTR) {
    }
}

// Reads until the buffer is full or the stream ends; returns how many bytes came.
std::size_t ReadInto(int fd, const std::string& name, std::span<std::uint8_t> buffer) {
    std::size_t filled = 0;
    while (filled < buffer.size()) {
        const ssize_t got = ::read(fd, buffer.data() + filled, buffer.size() - filled);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            AwaitReady(fd, POLLIN);
            continue;
        }
        if (got < 0) {
            FailToRead(name, std::strerror(errno));
        }
        if (got == 0) {
            break;
        }
        filled += static_cast<std::size_t>(got);
    }
    return filled;
}

// What a regular file holds past the stream's place in it; nothing for a pipe, terminal or
// device, whose length is not known until they end.
std::optional<std::uint64_t> RemainingBytes(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    if (at < 0 || at > status.st_size) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(status.st_size - at);
}

ByteBuffer Allocate(const std::string& name, std::size_t size) {
    try {
        return ByteBuffer(size);
    } catch (const std::bad_alloc&) {
        FailToRead(name, "not enough memory to read it");
    }
}

ByteBuffer Joined(const std::string& name, std::vector<ByteBuffer>& chunks, std::size_t total) {
    if (chunks.size() == 1) {
        return std::move(chunks.front());
    }
    ByteBuffer whole = Allocate(name, total);
    std::size_t at = 0;
    for (ByteBuffer& chunk : chunks) {
        std::copy_n(chunk.Data(), chunk.Size(), whole.Data() + at);
        at += chunk.Size();
        chunk = ByteBuffer();
    }
    return whole;
}

}  // namespace

ByteBuffer ReadWholeStream(int fd, const std::string& name, std::uint64_t maxBytes) {
    const std::string tooLong = "it holds more than " + std::to_string(maxBytes) + " bytes";
    const std::optional<std::uint64_t> remaining = RemainingBytes(fd);
    if (remaining && *remaining > maxBytes) {
        FailToRead(name, tooLong);
    }
    // A chunk one byte longer than a regular file's rest sees its end without a second chunk; one
    // byte past the limit tells a stream that is too long from one exactly as long.
    std::uint64_t next = remaining ? *remaining + 1 : kFirstChunkBytes;
    std::vector<ByteBuffer> chunks;
    std::uint64_t total = 0;
    for (;;) {
        const auto size = static_cast<std::size_t>(std::min(next, maxBytes + 1 - total));
        ByteBuffer chunk = Allocate(name, size);
        const std::size_t got = ReadInto(fd, name, chunk.Bytes());
        chunk.Truncate(got);
        chunks.push_back(std::move(chunk));
        total += got;
        if (total > maxBytes) {
            FailToRead(name, tooLong);
        }
        if (got < size) {
            return Joined(name, chunks, static_cast<std::size_t>(total));
        }
        next = std::min<std::uint64_t>(2 * std::uint64_t{size}, kLargestChunkBytes);
    }
}

ByteBuffer ReadStandardInput(std::uint64_t maxBytes) {
    return ReadWholeStream(STDIN_FILENO, "standard input", maxBytes);
}

void WriteWholeStream(int fd, const std::string& name, std::span<const std::uint8_t> bytes) {
    const FileSizeSignalIgnored fileSizeLimitFailsTheWrite;
    const PipeSignalIgnored closedPipeFailsTheWrite;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            AwaitReady(fd, POLLOUT);
            continue;
        }
        if (wrote < 0) {
            throw EFCreateError("Cannot write " + name + ": " + std::strerror(errno));
        }
        done += static_cast<std::size_t>(wrote);
    }
}

void WriteStandardOutput(std::span<const std::uint8_t> bytes) {
    WriteWholeStream(STDOUT_FILENO, "standard output", bytes);
}

void WriteStandardOutput(ContentInPieces& content) {
    // A stream goes on from where it stands: pieces that come in order go out at once, the rest
    // wait for the whole content.
    std::uint64_t sent = 0;
    ByteBuffer waiting;
    ProduceChecked(content, [&](std::uint64_t offset, std::span<const std::uint8_t> piece) {
        if (waiting.Size() == 0 && offset == sent) {
            WriteStandardOutput(piece);
            sent += piece.size();
            return;
        }
        if (waiting.Size() == 0) {
            waiting = ByteBuffer(content.Size());
        }
        if (!piece.empty()) {  // an empty piece may have no bytes to point at
            std::memcpy(waiting.Data() + offset, piece.data(), piece.size());
        }
    });
    if (waiting.Size() > sent) {
        WriteStandardOutput(waiting.Bytes().subspan(sent));
    }
}

}  // namespace files
