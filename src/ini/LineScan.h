// Line-level syntax shared by the INI reader and writer.
#pragma once

#include "text/Blanks.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace ini {

struct Line {
    std::size_t begin = 0;  // offset of the line's first byte
    std::size_t length = 0; // without its line end
    std::size_t end = 0;    // offset after the line end
};

// Calls onLine for every line; lines end in LF, CR LF or a lone CR.
template <typename OnLine>
void ForEachLine(std::string_view text, OnLine onLine) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\n' && c != '\r') {
            continue;
        }
        const std::size_t length = i - start;
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
        }
        onLine(Line{start, length, i + 1});
        start = i + 1;
    }
    if (start < text.size()) {
        onLine(Line{start, text.size() - start, text.size()});
    }
}

using text::TrimBlanks;

// The name inside "[name]" of a trimmed header line (text after "]" is ignored).
inline std::optional<std::string_view> SectionHeaderName(std::string_view line) {
    if (line.empty() || line.front() != '[') {
        return std::nullopt;
    }
    const auto close = line.find(']');
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    return TrimBlanks(line.substr(1, close - 1));
}

struct KeyLine {
    std::string_view key;
    std::string_view value;
};

// "key=value" of a trimmed line that is not a comment; blanks around both trimmed.
inline std::optional<KeyLine> SplitKeyLine(std::string_view line) {
    if (line.empty() || line.front() == ';') {
        return std::nullopt;
    }
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) {
        return std::nullopt;
    }
    return KeyLine{TrimBlanks(line.substr(0, equals)), TrimBlanks(line.substr(equals + 1))};
}

} // namespace ini
