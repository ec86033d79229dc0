#include "checkdigit/DigitText.h"
#include "checkdigit/checkdigit.h"

#include <cstdint>

namespace checkdigit {

namespace {

char AsciiUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// The word IBAN goes only where people write it: at the very start, or right after the
// country code and check digits. Elsewhere its letters belong to the account.
std::string UpperWithoutWordIBAN(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        c = AsciiUpper(c);
    if (upper.compare(0, 4, "IBAN") == 0)
        upper.erase(0, 4);
    else if (upper.size() >= 8 && upper.compare(4, 4, "IBAN") == 0)
        upper.erase(4, 4);
    return upper;
}

// Country code and check digits go to the end; a text shorter than that stays as is.
std::string RotateFour(const std::string& text) {
    if (text.size() < 4)
        return text;
    return text.substr(4) + text.substr(0, 4);
}

// Letters become the two digits of their value; any other non-digit is kept, so the
// remainder step finds it and fails.
std::string ExpandLetters(const std::string& text) {
    std::string digits;
    digits.reserve(text.size() * 2);
    for (char c : text) {
        if (c >= 'A' && c <= 'Z') {
            const int value = LetterValue(c);
            digits += static_cast<char>('0' + value / 10);
            digits += static_cast<char>('0' + value % 10);
        } else {
            digits += c;
        }
    }
    return digits;
}

int DecimalDigitCount(int value) {
    return value < 10 ? 1 : 2; // remainders modulo 97 have one or two digits
}

// Remainder modulo 97 in pieces: the carried remainder and the next piece never make
// more than nine digits, so every intermediate number fits 32 bits.
int PiecewiseMod97(std::string_view digits) {
    int remainder = 0;
    std::size_t position = 0;
    std::size_t pieceLength = 9;
    while (position < digits.size()) {
        const std::string_view piece = digits.substr(position, pieceLength);
        if (!detail::IsAllDigits(piece))
            return 0;
        std::uint32_t carried = static_cast<std::uint32_t>(remainder);
        for (char c : piece)
            carried = carried * 10 + static_cast<std::uint32_t>(detail::DigitValue(c));
        remainder = static_cast<int>(carried % 97);
        position += pieceLength;
        pieceLength = 9 - static_cast<std::size_t>(DecimalDigitCount(remainder));
    }
    return remainder;
}

} // namespace

int Mod97IBAN(std::string_view text) {
    return PiecewiseMod97(ExpandLetters(RotateFour(UpperWithoutWordIBAN(text))));
}

bool CheckIBAN(std::string_view countryPart, std::string_view accountPart) {
    std::string joined(countryPart);
    joined += detail::TrimBlanks(accountPart);
    std::string compact;
    compact.reserve(joined.size());
    for (char c : joined) {
        if (c != ' ')
            compact += c;
    }
    return Mod97IBAN(compact) == 1;
}

} // namespace checkdigit
