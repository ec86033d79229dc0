#include "checkdigit/PastedText.h"

#include <cstddef>

namespace checkdigit {

namespace {

// Length of the separator that starts `text`, or 0 when it does not start with one.
std::size_t SeparatorLength(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    if (byte(0) <= ' ' || text[0] == '-' || text[0] == '.' || text[0] == ':')
        return 1;
    if (text.size() >= 2 && byte(0) == 0xC2 && byte(1) == 0xA0) // no-break space
        return 2;
    if (text.size() >= 3 && byte(0) == 0xE2) {
        const unsigned second = byte(1), third = byte(2);
        if (second == 0x80 && (third == 0x89 || third == 0xAF)) // thin, narrow no-break space
            return 3;
        if (second == 0x80 && third >= 0x90 && third <= 0x95) // hyphens and dashes
            return 3;
        if (second == 0x88 && third == 0x92) // minus sign
            return 3;
    }
    return 0;
}

char UpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool StartsWithWordIban(std::string_view text) {
    return text.size() >= 4 && text.substr(0, 4) == "IBAN";
}

} // namespace

void CleanPastedNumber(std::string_view text, std::string& compact) {
    compact.clear();
    while (!text.empty()) {
        if (const std::size_t skip = SeparatorLength(text); skip > 0) {
            text.remove_prefix(skip);
            continue;
        }
        compact += UpperAscii(text.front());
        text.remove_prefix(1);
    }
    if (StartsWithWordIban(compact))
        compact.erase(0, 4);
    else if (compact.size() >= 8 && StartsWithWordIban(std::string_view(compact).substr(4)))
        compact.erase(4, 4);
}

std::string CleanPastedNumber(std::string_view text) {
    std::string compact;
    compact.reserve(text.size());
    CleanPastedNumber(text, compact);
    return compact;
}

} // namespace checkdigit
