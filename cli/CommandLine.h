#pragma once

#include <ostream>

namespace cli {

// Runs torvelle-cli with its arguments: results and --help / --version on `out`, errors and the
// progress bar on `err` (the bar only when `errIsTerminal`). Returns the exit code: 0 done, 1 a
// job failed, 2 the arguments are wrong.
int RunCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                   bool errIsTerminal);

}  // namespace cli
