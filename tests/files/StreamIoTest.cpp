// Streams read and written whole: a pipe of unknown length, a file read from where it stands, a
// pipe whose reader has gone, a full device.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "files/FileIo.h"
#include "support/Exceptions.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ScratchFolder.h"

using namespace files;

namespace {

std::vector<std::uint8_t> Pattern(std::size_t length) {
    std::vector<std::uint8_t> bytes(length);
    for (std::size_t i = 0; i < length; ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    }
    return bytes;
}

// Both ends of a pipe, closed at the end of the test.
struct Pipe {
    int Read = -1;
    int Write = -1;
    Pipe() {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) {
            throw std::runtime_error("cannot make a pipe");
        }
        Read = ends[0];
        Write = ends[1];
    }
    ~Pipe() {
        CloseRead();
        CloseWrite();
    }
    void CloseRead() {
        if (Read >= 0) {
            ::close(std::exchange(Read, -1));
        }
    }
    void CloseWrite() {
        if (Write >= 0) {
            ::close(std::exchange(Write, -1));
        }
    }
};

void SetNonBlocking(int fd) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

std::vector<std::uint8_t> BytesOf(const ByteBuffer& buffer) {
    return {buffer.Data(), buffer.Data() + buffer.Size()};
}

struct PipeReadCase {
    const char* Name;
    std::size_t Length;
    std::uint64_t Limit;
};

void PrintTo(const PipeReadCase& c, std::ostream* out) {
    *out << c.Name;
}

class ReadWholeStreamFromAPipe : public testing::TestWithParam<PipeReadCase> {};

// The writer goes in pieces with pauses, and the read end is non-blocking, so the reader keeps
// running ahead of what has come and must wait instead of taking "nothing yet" for the end.
TEST_P(ReadWholeStreamFromAPipe, GivesEveryByteOrRefusesPastTheLimit) {
    const PipeReadCase& c = GetParam();
    const std::vector<std::uint8_t> sent = Pattern(c.Length);
    Pipe pipe;
    SetNonBlocking(pipe.Read);
    std::thread writer([&] {
        for (std::size_t at = 0; at < sent.size();) {
            const std::size_t piece = std::min<std::size_t>(40000, sent.size() - at);
            const ssize_t wrote = ::write(pipe.Write, sent.data() + at, piece);
            if (wrote <= 0) {
                break;
            }
            at += static_cast<std::size_t>(wrote);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        pipe.CloseWrite();
    });
    std::vector<std::uint8_t> got;
    std::string failure;
    try {
        got = BytesOf(ReadWholeStream(pipe.Read, "the pipe", c.Limit));
    } catch (const EFOpenError& error) {
        failure = error.what();
    }
    // What a refusal left unread, so the writer ends instead of waiting on a full pipe.
    ::fcntl(pipe.Read, F_SETFL, 0);
    std::uint8_t rest[4096];
    while (::read(pipe.Read, rest, sizeof rest) > 0) {
    }
    writer.join();
    if (c.Length <= c.Limit) {
        EXPECT_EQ(failure, "");
        EXPECT_TRUE(got == sent) << got.size() << " bytes of " << sent.size();
    } else {
        EXPECT_EQ(failure,
                  "Cannot read the pipe: it holds more than " + std::to_string(c.Limit) + " bytes");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadWholeStreamFromAPipe,
    testing::Values(PipeReadCase{"Empty", 0, 100}, PipeReadCase{"Small", 1000, 1 << 20},
                    // Ends where the first chunk does: the next read finds the end at once.
                    PipeReadCase{"OneWholeChunk", 65536, 1 << 20},
                    PipeReadCase{"SeveralChunks", 500000, 1 << 20},
                    PipeReadCase{"ExactlyTheLimit", 200000, 200000},
                    PipeReadCase{"OneByteOverTheLimit", 200001, 200000},
                    PipeReadCase{"FarOverTheLimit", 900000, 100000}),
    [](const auto& info) { return std::string(info.param.Name); });

struct FileReadCase {
    const char* Name;
    std::size_t Length;
    off_t StartAt;  // where the stream stands in the file when it is read
    std::uint64_t Limit;
};

void PrintTo(const FileReadCase& c, std::ostream* out) {
    *out << c.Name;
}

class ReadWholeStreamFromAFile : public testing::TestWithParam<FileReadCase> {};

// Standard input redirected from a file may stand anywhere in it: the rest is what counts.
TEST_P(ReadWholeStreamFromAFile, GivesTheRestFromWhereItStands) {
    const FileReadCase& c = GetParam();
    const ScratchFolder folder;
    const std::vector<std::uint8_t> content = Pattern(c.Length);
    WriteBytes(folder.File("in"), content);
    const int fd = ::open(folder.File("in").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::lseek(fd, c.StartAt, SEEK_SET), c.StartAt);
    const std::vector<std::uint8_t> rest(content.begin() + c.StartAt, content.end());
    try {
        const std::vector<std::uint8_t> got = BytesOf(ReadWholeStream(fd, "the file", c.Limit));
        EXPECT_LE(rest.size(), c.Limit);
        EXPECT_TRUE(got == rest) << got.size() << " bytes of " << rest.size();
    } catch (const EFOpenError& error) {
        EXPECT_GT(rest.size(), c.Limit);
        EXPECT_EQ(std::string(error.what()),
                  "Cannot read the file: it holds more than " + std::to_string(c.Limit) + " bytes");
    }
    ::close(fd);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadWholeStreamFromAFile,
                         testing::Values(FileReadCase{"Whole", 300000, 0, 1 << 20},
                                         FileReadCase{"FromTheMiddle", 300000, 123457, 1 << 20},
                                         FileReadCase{"AtItsEnd", 1000, 1000, 1 << 20},
                                         FileReadCase{"RestExactlyTheLimit", 1000, 1, 999},
                                         FileReadCase{"RestOverTheLimit", 1000, 0, 999}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(WriteWholeStream, WaitsOnAFullNonBlockingPipe) {
    const std::vector<std::uint8_t> sent = Pattern(3 << 20);
    Pipe pipe;
    SetNonBlocking(pipe.Write);
    std::vector<std::uint8_t> received;
    std::thread reader([&] {
        std::uint8_t piece[8192];
        ssize_t got = 0;
        while ((got = ::read(pipe.Read, piece, sizeof piece)) > 0) {
            received.insert(received.end(), piece, piece + got);
        }
    });
    WriteWholeStream(pipe.Write, "the pipe", sent);
    pipe.CloseWrite();
    reader.join();
    EXPECT_TRUE(received == sent) << received.size() << " bytes of " << sent.size();
}

// Without SIGPIPE ignored during the write, this test program itself would die here.
TEST(WriteWholeStream, FailsOnAPipeWithoutReaderAndRestoresTheSignal) {
    struct sigaction before {};
    ::sigaction(SIGPIPE, nullptr, &before);
    Pipe pipe;
    pipe.CloseRead();
    try {
        WriteWholeStream(pipe.Write, "the pipe", Pattern(100));
        FAIL() << "no exception";
    } catch (const EFCreateError& error) {
        EXPECT_EQ(std::string(error.what()), "Cannot write the pipe: Broken pipe");
    }
    struct sigaction now {};
    ::sigaction(SIGPIPE, nullptr, &now);
    EXPECT_EQ(now.sa_handler, before.sa_handler);
}

TEST(WriteWholeStream, FailsOnAFullDevice) {
    const int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    try {
        WriteWholeStream(fd, "standard output", Pattern(100));
        FAIL() << "no exception";
    } catch (const EFCreateError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Cannot write standard output: No space left on device");
    }
    ::close(fd);
}

}  // namespace
