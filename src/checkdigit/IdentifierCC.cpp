// CC document number: eight civil digits, the first check digit, two letters and the second
// check digit ("99990000 5ZZ7"); blanks anywhere, letters in either case.
#include "checkdigit/CCRule.h"
#include "checkdigit/Identifier.h"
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

int SecondDigitFor(std::string_view civil8, std::string_view letters4) {
    return (10 - detail::SumDC2CCOfShaped(civil8, letters4) % 10) % 10;
}

} // namespace

Judgement CheckCCValue(std::string_view value) {
    const Compact compact = CompactOf(detail::TrimBlanks(value));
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
    const std::string_view text(compact.chars.data(), Length);
    const std::string_view civil = text.substr(0, 8);
    const std::string_view letters = text.substr(8);
    switch (detail::CheckCCOfShaped(civil, letters)) {
    case CCResult::ccValid:
        return detail::Verdicted(true, -1);
    case CCResult::ccFirstDCWrong: {
        Judgement judgement = detail::Verdicted(false, detail::FirstDCOfShaped(civil));
        judgement.wrong = WrongDigit::first;
        return judgement;
    }
    case CCResult::ccSecondDCWrong:
        break;
    }
    Judgement judgement = detail::Verdicted(false, SecondDigitFor(civil, letters));
    judgement.wrong = WrongDigit::second;
    return judgement;
}

} // namespace checkdigit
