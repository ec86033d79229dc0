// CC document number: eight civil digits, the first check digit, two letters and the second
// check digit ("99990000 5ZZ7"); blanks anywhere, letters in either case.
#include "checkdigit/CCRule.h"
#include "checkdigit/Identifier.h"
#include "checkdigit/PartsRead.h"
#include "checkdigit/ShapeCheck.h"
#include "checkdigit/checkdigit.h"

#include <array>

namespace checkdigit {

namespace {

constexpr std::string_view Rule = "formato esperado: 99999999 9XX9";
constexpr std::size_t Length = 12;

bool IsLetterPosition(std::size_t index) {
    return index == 9 || index == 10;
}

// The characters of the number without its spaces and tabs, in a buffer of the number's
// length: a value too long to be one stops early and says so.
struct Compact {
    std::array<char, Length> chars{};
    std::size_t size = 0;
    bool tooLong = false;
    std::size_t firstStrange = 0; // 1-based, a character neither digit nor letter
};

Compact CompactOf(std::string_view text) {
    Compact compact;
    std::size_t counted = 0;
    for (const char c : text) {
        if (c == ' ' || c == '\t')
            continue;
        ++counted;
        if (compact.firstStrange == 0 && !detail::IsDigit(c) && !detail::IsAsciiLetter(c))
            compact.firstStrange = counted;
        if (compact.size < Length)
            compact.chars[compact.size++] = c;
        else
            compact.tooLong = true;
    }
    compact.size = compact.tooLong ? counted : compact.size;
    return compact;
}

// What each character may be, one table look-up per character on the way of a well-written
// number; the fault of a malformed one is found by the slower walk above.
enum CharClass : unsigned char { other = 0, digit = 1, letter = 2, blank = 4 };

constexpr std::array<unsigned char, 256> CharClasses = [] {
    std::array<unsigned char, 256> classes{};
    for (int c = '0'; c <= '9'; ++c)
        classes[static_cast<std::size_t>(c)] = digit;
    for (int c = 'A'; c <= 'Z'; ++c) {
        classes[static_cast<std::size_t>(c)] = letter;
        classes[static_cast<std::size_t>(c - 'A' + 'a')] = letter;
    }
    classes[' '] = blank;
    classes['\t'] = blank;
    return classes;
}();

constexpr std::array<unsigned char, Length> ExpectedClasses{
    digit, digit, digit, digit, digit, digit, digit, digit, digit, letter, letter, digit};

// True, with the twelve characters in `chars`, when the text (blanks aside) is a number of the
// right shape: digits and letters where they belong, nothing else.
bool ReadShaped(std::string_view text, std::array<char, Length>& chars) {
    std::size_t size = 0;
    bool shaped = true;
    for (const char c : text) {
        const unsigned char kind = CharClasses[static_cast<unsigned char>(c)];
        if (kind == blank)
            continue;
        if (size == Length)
            return false;
        shaped &= kind == ExpectedClasses[size];
        chars[size++] = c;
    }
    return shaped && size == Length;
}

Judgement Malformation(std::string_view text) {
    const Compact compact = CompactOf(text);
    if (compact.size == 0)
        return detail::Empty(Rule);
    if (compact.firstStrange != 0)
        return detail::Malformed(ShapeFault::otherCharacter, Rule, compact.firstStrange);
    if (compact.size != Length)
        return detail::Malformed(ShapeFault::length, Rule, 0, compact.size);
    for (std::size_t i = 0; i < Length; ++i) {
        const char c = compact.chars[i];
        if (IsLetterPosition(i) && !detail::IsAsciiLetter(c))
            return detail::Malformed(ShapeFault::digitForLetter, Rule, i + 1);
        if (!IsLetterPosition(i) && !detail::IsDigit(c))
            return detail::Malformed(ShapeFault::letterForDigit, Rule, i + 1);
    }
    return detail::Malformed(ShapeFault::otherCharacter, Rule); // not reached: ReadShaped agreed
}

// The verdict on eight civil digits and the four characters after them (a digit, two letters
// of either case, a digit), whichever way they were written.
Judgement JudgeShaped(std::string_view civil, std::string_view letters) {
    const int first = detail::FirstDCOfShaped(civil);
    if (detail::DigitValue(letters[0]) != first) {
        Judgement judgement = detail::Verdicted(false, first);
        judgement.wrong = WrongDigit::first;
        return judgement;
    }
    const int sum = detail::SumDC2CCOfShaped(civil, letters);
    if ((sum + detail::DigitValue(letters[3])) % 10 == 0)
        return detail::Verdicted(true, -1);
    Judgement judgement = detail::Verdicted(false, (10 - sum % 10) % 10);
    judgement.wrong = WrongDigit::second;
    return judgement;
}

bool IsLettersPart(std::string_view letters) {
    return letters.size() == 4 && detail::IsDigit(letters[0]) &&
           detail::IsAsciiLetter(letters[1]) && detail::IsAsciiLetter(letters[2]) &&
           detail::IsDigit(letters[3]);
}

} // namespace

Judgement CheckCCValue(std::string_view value) {
    const std::string_view trimmed = detail::TrimBlanks(value);
    std::array<char, Length> chars;
    if (!ReadShaped(trimmed, chars))
        return Malformation(trimmed);
    const std::string_view text(chars.data(), Length);
    return JudgeShaped(text.substr(0, 8), text.substr(8));
}

// Parts: the civil number and the four characters after it, each read as typed; a part of
// the wrong shape is named whole, as the conversion names it.
PartsResult VerifyCCParts(Parts parts) {
    const std::string_view civil = detail::PartAt(parts, 0);
    const std::string_view letters = detail::PartAt(parts, 1);
    if (!detail::IsDigitString(civil, 8))
        return detail::NotInteger(civil);
    if (!IsLettersPart(letters))
        return detail::NotInteger(letters);
    return detail::Judged(JudgeShaped(civil, letters));
}

} // namespace checkdigit
