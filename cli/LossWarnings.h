#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace cli {

// Tells what writing `input` in another format left out of it, one line for each loss on `err`:
// "torvelle-cli: warning: <input>: <loss>". The file is written all the same.
void WarnOfLosses(std::ostream& err, const std::string& input,
                  const std::vector<std::string>& losses);

}  // namespace cli
