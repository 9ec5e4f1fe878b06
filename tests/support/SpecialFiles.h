#pragma once

// Files that are not regular files, made at a path for the tests of the file rules.

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

inline std::string MakeFifoAt(const std::string& path) {
    ::mkfifo(path.c_str(), 0666);
    return path;
}

// A socket bound at `path` and closed again: its node stays.
inline std::string MakeSocketAt(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::close(fd);
    return path;
}

// Device nodes need root; without it this throws, and the caller skips its case, saying so.
inline std::string MakeDeviceAt(const std::string& path, mode_t kind, dev_t device) {
    if (::mknod(path.c_str(), kind | 0666, device) != 0) {
        throw std::system_error(errno, std::generic_category(), "mknod");
    }
    return path;
}
