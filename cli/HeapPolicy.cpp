#include "cli/HeapPolicy.h"

#include <malloc.h>

#include <climits>

// The sanitizers bring an allocator of their own: the C library's heap, which these settings
// tune, then serves nothing, and is not even set up, so that trimming it from two threads at once
// read its unset lists and crashed.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TORVELLE_HEAP_OF_THE_C_LIBRARY 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
#define TORVELLE_HEAP_OF_THE_C_LIBRARY 0
#endif
#endif
#ifndef TORVELLE_HEAP_OF_THE_C_LIBRARY
#define TORVELLE_HEAP_OF_THE_C_LIBRARY 1
#endif

namespace cli {

void ReuseFreedBlocks() {
    if constexpr (TORVELLE_HEAP_OF_THE_C_LIBRARY) {
        mallopt(M_MMAP_MAX, 0);
        mallopt(M_TRIM_THRESHOLD, INT_MAX);
    }
}

void ReturnFreedBlocks() {
    if constexpr (TORVELLE_HEAP_OF_THE_C_LIBRARY) {
        malloc_trim(0);
    }
}

}  // namespace cli
