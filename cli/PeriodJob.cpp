#include "cli/PeriodJob.h"

#include <limits>

#include "cli/Usage.h"
#include "cli/WholeNumber.h"
#include "engine/permutation/Period.h"
#include "formats/SquarePictureFile.h"

namespace cli {

std::optional<std::uint32_t> SizeArgument(const std::string& text) {
    if (!IsAllDigits(text)) {
        return std::nullopt;
    }
    constexpr std::uint32_t largest = std::numeric_limits<std::uint32_t>::max();
    const auto value = ParseWholeNumber(text, largest);
    if (!value || *value < 1) {
        throw EUsage("The size must be a whole number from 1 to " + std::to_string(largest) +
                     ", not " + text);
    }
    return static_cast<std::uint32_t>(*value);
}

std::uint64_t PeriodOf(const std::string& sizeOrFile) {
    if (const auto size = SizeArgument(sizeOrFile)) {
        return engine::ToralPeriod(*size);
    }
    return engine::ToralPeriod(formats::SquareSideOf(sizeOrFile));
}

}  // namespace cli
