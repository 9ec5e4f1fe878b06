/*
 * Reads unsigned decimal text digit by digit from the left, after refusing empty text and any
 * character outside 0 to 9.
 */
#include "cli/WholeNumber.h"

#include <algorithm>

namespace cli {

bool IsAllDigits(const std::string& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<std::uint64_t> ParseWholeNumber(const std::string& text, std::uint64_t largest) {
    if (!IsAllDigits(text)) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (char c : text) {
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // With `largest` 255, "256" is refused at its last digit, because 25 > (255 - 6) / 10 =
        // 24.
        if (value > (largest - digit) / 10) {
            return std::nullopt;
        }
        value = value * 10 + digit;
    }
    return value;
}

}  // namespace cli
