#pragma once

#include <malloc.h>
#include <sys/resource.h>

#include <cstddef>
#include <fstream>
#include <string>

// The address space the process holds now, from /proc/self/status (0 where that cannot be read).
inline std::size_t AddressSpaceInUse() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmSize:", 0) == 0) {
            return std::stoull(line.substr(7)) * 1024;
        }
    }
    return 0;
}

// Lets the process take at most `headroom` bytes of address space beyond what it holds now, so
// that a test can starve what comes next. Death tests only: the limit stays for the process.
inline void LimitAddressSpaceTo(std::size_t headroom) {
    // A thread's first allocation would otherwise reserve a whole new malloc arena (64 MB of
    // address space) and eat the headroom at random.
    ::mallopt(M_ARENA_MAX, 1);
    const rlim_t limit = AddressSpaceInUse() + headroom;
    const rlimit addressSpace{limit, limit};
    ::setrlimit(RLIMIT_AS, &addressSpace);
}
