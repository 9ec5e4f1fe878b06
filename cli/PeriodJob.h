#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/permutation/BigCount.h"
#include "engine/permutation/ShearKey.h"

namespace cli {

// The picture size written as a plain decimal number, or nothing when `text` is not one (then it
// names a file). Throws EUsage for a number outside 1 to 4294967295.
std::optional<std::uint32_t> SizeArgument(const std::string& text);

struct PeriodQuestion {
    // "N", "W H" or "FILE" ("-": standard input).
    std::vector<std::string> Words;
    engine::ShearKey Key;
};

// Throws EUsage unless the words are one size, two sizes or one file name: what can be told
// before any work starts.
void CheckPeriodQuestion(const PeriodQuestion& question);

// The period of the map with the question's key for an N x N or W x H picture, or for the picture
// in a file, whose headers alone are read (standard input is read whole). Throws
// std::invalid_argument for a picture that is not square and has more pixels than the map walks.
engine::BigCount PeriodOf(const PeriodQuestion& question);

}  // namespace cli
