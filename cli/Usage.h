#pragma once

#include "support/Exceptions.h"

namespace cli {

// Arguments that do not make a valid command: reported with exit code 2, before any work starts.
class EUsage : public Exception {
  public:
    using Exception::Exception;
};

}  // namespace cli
