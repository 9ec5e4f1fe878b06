/*
 * Converts text to 32-bit integers and integers to text. ParseInteger skips blanks, takes the sign
 * and picks the base from the prefix, then ReadDigits must consume all that is left. A failure in
 * either comes back as an empty optional, which StrToInt turns into EConvertError.
 */
#include "platform/widgets/Conversions.h"

#include <cstddef>
#include <optional>

#include "support/Exceptions.h"

namespace {

// Reads text[pos..] to its end as digits in `base`; empty on a stray character, no digits, or a
// value above `limit`.
std::optional<std::uint32_t> ReadDigits(const std::string& text, std::size_t pos,
                                        std::uint32_t base, std::uint32_t limit) {
    // Catches a sign or prefix with nothing behind it, such as "-" or "$".
    if (pos >= text.size()) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        std::uint32_t digit = 0;
        if (c >= '0' && c <= '9') {
            digit = static_cast<std::uint32_t>(c - '0');
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            digit = static_cast<std::uint32_t>(c - 'a' + 10);
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            digit = static_cast<std::uint32_t>(c - 'A' + 10);
        } else {
            return std::nullopt;
        }
        value = value * base + digit;
        // Checking after every digit keeps value within 32 bits before the next multiplication, so
        // the 64-bit sum cannot overflow however long the text is.
        if (value > limit) {
            return std::nullopt;
        }
    }
    return static_cast<std::uint32_t>(value);
}

// Length of the hex prefix at text[pos] ("$", "x", "X", "0x", "0X"), or 0 for none.
std::size_t HexPrefixLength(const std::string& text, std::size_t pos) {
    if (pos >= text.size()) {
        return 0;
    }
    const char c = text[pos];
    if (c == '$' || c == 'x' || c == 'X') {
        return 1;
    }
    // A zero counts as a prefix only with an x behind it; "0" and "012" stay decimal.
    if (c == '0' && pos + 1 < text.size() && (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
        return 2;
    }
    return 0;
}

std::optional<std::int32_t> ParseInteger(const std::string& text) {
    std::size_t pos = text.find_first_not_of(' ');
    if (pos == std::string::npos) {
        return std::nullopt;
    }
    bool negative = false;
    if (text[pos] == '-' || text[pos] == '+') {
        negative = text[pos] == '-';
        ++pos;
    }
    if (const std::size_t prefix = HexPrefixLength(text, pos); prefix != 0) {
        // Hex stands for the 32 bits themselves; a minus sign negates them modulo 2^32.
        const auto bits = ReadDigits(text, pos + prefix, 16, 0xFFFFFFFFu);
        if (!bits) {
            return std::nullopt;
        }
        const std::uint32_t value = negative ? 0u - *bits : *bits;
        return static_cast<std::int32_t>(value);
    }
    // The negative range reaches one further: "-2147483648" has magnitude 0x80000000, which passes
    // here, while the same digits without the sign are refused.
    const std::uint32_t limit = negative ? 0x80000000u : 0x7FFFFFFFu;
    const auto magnitude = ReadDigits(text, pos, 10, limit);
    if (!magnitude) {
        return std::nullopt;
    }
    // Negating as unsigned wraps around, so 0x80000000 maps to itself and becomes the lowest
    // integer; negating that value as signed would overflow.
    const std::uint32_t value = negative ? 0u - *magnitude : *magnitude;
    return static_cast<std::int32_t>(value);
}

}  // namespace

std::int32_t StrToInt(const std::string& text) {
    if (const auto value = ParseInteger(text)) {
        return *value;
    }
    throw EConvertError("'" + text + "' is not a valid integer value");
}

std::string IntToStr(std::int64_t value) {
    return std::to_string(value);
}
