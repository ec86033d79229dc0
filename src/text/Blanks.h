// Blanks as every reader of the program trims them: every character up to and including the
// space (tabs, line ends and other control characters too).
#pragma once

#include <string_view>

namespace text {

constexpr bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= static_cast<unsigned char>(' ');
}

constexpr std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

} // namespace text
