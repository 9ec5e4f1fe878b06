#pragma once

#include <cstdint>
#include <string>

// Text to number and back, as the count field needs them. No Qt in here.

// Accepts leading blanks, then an optional sign followed either by decimal digits or by hex digits
// introduced by "$", "x", "X", "0x" or "0X"; nothing may follow the digits. Decimal text must fit
// a signed 32-bit integer; hex text is read as the 32 bits of the value (up to FFFFFFFF, so
// "$FFFFFFFF" is -1), and a minus sign before hex negates those bits ("-$10" is -16).
// Anything else throws EConvertError("'<text>' is not a valid integer value").
std::int32_t StrToInt(const std::string& text);

// Decimal digits with a leading "-" when negative, no separators.
std::string IntToStr(std::int64_t value);
