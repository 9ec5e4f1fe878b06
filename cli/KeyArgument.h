#pragma once

#include <string>

#include "engine/permutation/ShearKey.h"

namespace cli {

// The key written as "A,B": two plain decimal numbers from 1 to 9223372036854775807 with a comma
// between them and nothing else. Throws EUsage saying what is wrong otherwise.
engine::ShearKey ParseKey(const std::string& text);

}  // namespace cli
