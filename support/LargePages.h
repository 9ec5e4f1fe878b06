#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

// The size of a large page on the processors this program runs on (x86-64 and ARM64 with 4 KB
// pages).
constexpr std::size_t kLargePageBytes = std::size_t{1} << 21;

// Asks the system to back the 2 MB-aligned part of [data, data + bytes) with large pages before
// it is first written. Pictures and grids run to hundreds of megabytes; faulting them in 4 KB
// pages costs far more than filling them (300 ms against 20 ms for 64 MB on a virtual machine),
// and scattered writes over them miss the address cache far less often. Only a hint: where the
// system has no such thing, nothing happens.
inline void AdviseLargePages(void* data, std::size_t bytes) {
#if defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t kLargePage = kLargePageBytes;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (start + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t last = (start + bytes) & ~(kLargePage - 1);
    if (last > first) {
        // A refusal leaves ordinary pages, which work the same, only slower to fault in.
        static_cast<void>(madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE));
    }
#else
    static_cast<void>(data);
    static_cast<void>(bytes);
#endif
}
