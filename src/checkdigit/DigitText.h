// Byte-level helpers shared by the check-digit rules. Only ASCII digits are digits:
// the <cctype> functions are locale-dependent and undefined for negative chars.
#pragma once

#include "text/Blanks.h"

#include <string_view>

namespace checkdigit::detail {

constexpr bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

constexpr int DigitValue(char c) {
    return c - '0';
}

constexpr bool IsAllDigits(std::string_view text) {
    for (char c : text) {
        if (!IsDigit(c))
            return false;
    }
    return true;
}

constexpr bool IsDigitString(std::string_view text, std::size_t length) {
    return text.size() == length && IsAllDigits(text);
}

// Blanks are every character up to and including the space, as the fields trim them.
using text::IsBlank;
using text::TrimBlanks;

// The BI family writes a remainder of 10 as the digit 0.
constexpr int Mod11Digit(int sum) {
    const int remainder = sum % 11;
    return remainder == 10 ? 0 : remainder;
}

} // namespace checkdigit::detail
