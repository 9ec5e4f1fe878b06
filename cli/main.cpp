/*
 * Sets the heap policy first, then runs the command line, telling it which of the three standard
 * streams are terminals.
 */
#include <unistd.h>

#include <iostream>

#include "cli/CommandLine.h"
#include "cli/HeapPolicy.h"

int main(int argc, char** argv) {
    cli::ReuseFreedBlocks();
    const cli::Terminals terminals{isatty(STDIN_FILENO) == 1, isatty(STDOUT_FILENO) == 1,
                                   isatty(STDERR_FILENO) == 1};
    return cli::RunCommandLine(argc, argv, std::cout, std::cerr, terminals);
}
