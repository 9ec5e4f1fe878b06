#pragma once

// Hints that memory will soon be read or written, so that scattered accesses can wait for it side
// by side rather than each in turn. They change nothing and never fault, whatever the address.
// Always inlined: the compiler sees no effect in a prefetch, so a call it declines to inline (into
// code built for another target) would be dropped.
#if defined(__GNUC__)
#define TORVELLE_PREFETCH_INLINE inline __attribute__((always_inline))
#else
#define TORVELLE_PREFETCH_INLINE inline
#endif

TORVELLE_PREFETCH_INLINE void FetchForReading(const void* address) {
#if defined(__GNUC__)
    __builtin_prefetch(address, 0, 3);
#else
    static_cast<void>(address);
#endif
}

TORVELLE_PREFETCH_INLINE void FetchForWriting(const void* address) {
#if defined(__GNUC__)
    __builtin_prefetch(address, 1);
#else
    static_cast<void>(address);
#endif
}
