#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace cli {

// `text` as a plain decimal number (digits only: no sign, spaces, exponent or hexadecimal) when it
// is one and not above `largest`; nothing otherwise.
std::optional<std::uint64_t> ParseWholeNumber(const std::string& text, std::uint64_t largest);

// True when `text` is nothing but decimal digits, whatever its size.
bool IsAllDigits(const std::string& text);

}  // namespace cli
