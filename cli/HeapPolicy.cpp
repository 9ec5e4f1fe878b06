#include "cli/HeapPolicy.h"

#include <malloc.h>

#include <climits>

namespace cli {

void ReuseFreedBlocks() {
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, INT_MAX);
}

void ReturnFreedBlocks() {
    malloc_trim(0);
}

}  // namespace cli
