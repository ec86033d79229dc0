// Texts of parameterised cases as they appear in test names: quoted, every byte that is not
// printable ASCII written as \xNN, long texts cut and their length given, so that the names
// stay short, readable and the same from run to run whatever bytes a case holds.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace testing_support {

inline std::string Quoted(std::string_view text, std::size_t shownBytes = 40) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out = "\"";
    for (const char c : text.substr(0, std::min(text.size(), shownBytes))) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '"' || byte == '\\') {
            out += '\\';
            out += c;
        } else if (byte >= 0x20 && byte < 0x7F) {
            out += c;
        } else {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    out += '"';
    if (text.size() > shownBytes) {
        out += "... (" + std::to_string(text.size()) + " bytes)";
    }
    return out;
}

} // namespace testing_support
