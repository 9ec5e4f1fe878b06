#pragma once

#include <ostream>

#include "cli/StandardStreams.h"

namespace cli {

// Runs torvelle-cli with its arguments: results and --help / --version on `out`, errors and the
// progress bar on `err` (the bar only when it is a terminal). A picture written to "-" goes to
// standard output itself, past `out`, which then carries nothing else. Returns the exit code: 0
// done, 1 a job failed, 2 the arguments are wrong.
int RunCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                   const Terminals& terminals);

}  // namespace cli
