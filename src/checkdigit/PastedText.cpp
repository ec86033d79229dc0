#include "checkdigit/PastedText.h"

#include <array>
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

// What each ASCII byte becomes (its upper case for a letter) and whether it stays (blanks,
// dashes, dots and colons do not): two look-ups and no branch per byte, since a million list
// values pass here. Bytes above 127 start the UTF-8 spaces and dashes SeparatorLength knows, or
// are kept as they are.
constexpr std::array<char, 128> CleanedAscii = [] {
    std::array<char, 128> cleaned{};
    for (int c = 0; c < 128; ++c)
        cleaned[static_cast<std::size_t>(c)] =
            static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return cleaned;
}();

constexpr std::array<unsigned char, 128> KeptAscii = [] {
    std::array<unsigned char, 128> kept{};
    for (int c = 0; c < 128; ++c)
        kept[static_cast<std::size_t>(c)] = c > ' ' && c != '-' && c != '.' && c != ':' ? 1 : 0;
    return kept;
}();

bool StartsWithWordIban(std::string_view text) {
    return text.size() >= 4 && text.substr(0, 4) == "IBAN";
}

} // namespace

void CleanPastedNumber(std::string_view text, std::string& compact) {
    // Written into room for the whole text, then cut.
    compact.resize(text.size());
    char* const out = compact.data();
    std::size_t size = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            out[size] = CleanedAscii[byte];
            size += KeptAscii[byte];
            ++i;
        } else if (const std::size_t skip = SeparatorLength(text.substr(i)); skip > 0) {
            i += skip;
        } else {
            out[size++] = text[i++];
        }
    }
    compact.resize(size);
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
