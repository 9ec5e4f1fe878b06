#pragma once

#include <cerrno>
#include <cstring>
#include <string>

namespace files {

// A step of writing an output file that failed, with the reason the message to the user will
// carry; WriteOutputFile turns it into EFCreateError naming the file.
struct SaveFailure {
    std::string Reason;
};

[[noreturn]] inline void FailWithError(int error) {
    throw SaveFailure{std::strerror(error)};
}

[[noreturn]] inline void FailWithErrno() {
    FailWithError(errno);
}

}  // namespace files
