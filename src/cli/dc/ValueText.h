// Small byte-level readers for the value formats of tessalune-dc.
#pragma once

#include "text/Blanks.h"

#include <string>
#include <string_view>

namespace dc {

constexpr bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

constexpr bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

constexpr bool IsDigits(std::string_view text, std::size_t minLength, std::size_t maxLength) {
    if (text.size() < minLength || text.size() > maxLength)
        return false;
    for (char c : text) {
        if (!IsDigit(c))
            return false;
    }
    return true;
}

// Blanks as the engine trims them: every byte up to and including the space.
using text::TrimBlanks;

// The text without any space or tab, for formats where blanks are optional.
inline std::string WithoutBlanks(std::string_view text) {
    std::string compact;
    compact.reserve(text.size());
    for (char c : text) {
        if (c != ' ' && c != '\t')
            compact += c;
    }
    return compact;
}

} // namespace dc
