#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace cli {

// The picture size written as a plain decimal number, or nothing when `text` is not one (then it
// names a file). Throws EUsage for a number outside 1 to 4294967295.
std::optional<std::uint32_t> SizeArgument(const std::string& text);

// The period of the map for the size given as a number or for the square picture in a file, whose
// headers alone are read.
std::uint64_t PeriodOf(const std::string& sizeOrFile);

}  // namespace cli
