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

// What each ASCII byte becomes: itself, its upper case, or nothing (a blank, a dash, a dot, a
// colon). Bytes above 127 start the UTF-8 spaces and dashes SeparatorLength knows, or are kept.
enum class ByteRole : unsigned char { keep, upper, drop, multiByte };

constexpr std::array<ByteRole, 256> ByteRoles = [] {
    std::array<ByteRole, 256> roles{};
    for (int c = 0; c <= ' '; ++c)
        roles[static_cast<std::size_t>(c)] = ByteRole::drop;
    for (const char c : {'-', '.', ':'})
        roles[static_cast<unsigned char>(c)] = ByteRole::drop;
    for (int c = 'a'; c <= 'z'; ++c)
        roles[static_cast<std::size_t>(c)] = ByteRole::upper;
    for (int c = 0x80; c < 0x100; ++c)
        roles[static_cast<std::size_t>(c)] = ByteRole::multiByte;
    return roles;
}();

bool StartsWithWordIban(std::string_view text) {
    return text.size() >= 4 && text.substr(0, 4) == "IBAN";
}

} // namespace

void CleanPastedNumber(std::string_view text, std::string& compact) {
    // Written into room for the whole text, then cut: a million list values pass here.
    compact.resize(text.size());
    std::size_t size = 0;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        switch (ByteRoles[static_cast<unsigned char>(c)]) {
        case ByteRole::keep:
            compact[size++] = c;
            ++i;
            break;
        case ByteRole::upper:
            compact[size++] = static_cast<char>(c - 'a' + 'A');
            ++i;
            break;
        case ByteRole::drop:
            ++i;
            break;
        case ByteRole::multiByte:
            if (const std::size_t skip = SeparatorLength(text.substr(i)); skip > 0) {
                i += skip;
            } else {
                compact[size++] = c;
                ++i;
            }
            break;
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
