#include <malloc.h>
#include <unistd.h>

#include <climits>
#include <iostream>

#include "cli/CommandLine.h"

namespace {

// A picture passes through blocks of tens of megabytes: the file, its values, their packed copy,
// the moved values, the encoded file. By default each block is mapped fresh from the system and
// every one of its pages costs a fault on first touch, which takes longer than the scrambling
// itself. Served from the heap and kept there, each block reuses the pages of one freed before.
void ReuseFreedBlocks() {
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, INT_MAX);
}

}  // namespace

int main(int argc, char** argv) {
    ReuseFreedBlocks();
    const cli::Terminals terminals{isatty(STDIN_FILENO) == 1, isatty(STDOUT_FILENO) == 1,
                                   isatty(STDERR_FILENO) == 1};
    return cli::RunCommandLine(argc, argv, std::cout, std::cerr, terminals);
}
