/*
 * Prints one warning line for each loss, and nothing when the list is empty.
 */
#include "cli/LossWarnings.h"

namespace cli {

void WarnOfLosses(std::ostream& err, const std::string& input,
                  const std::vector<std::string>& losses) {
    for (const std::string& loss : losses) {
        err << "torvelle-cli: warning: " << input << ": " << loss << '\n';
    }
}

}  // namespace cli
