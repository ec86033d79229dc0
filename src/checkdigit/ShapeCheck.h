// Small builders shared by the identifiers' judgements: a malformed verdict that says where,
// and the walk over a run of characters that must all be digits.
#pragma once

#include "checkdigit/DigitText.h"
#include "checkdigit/Identifier.h"

namespace checkdigit::detail {

constexpr bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

constexpr Judgement Malformed(ShapeFault fault, std::string_view rule, std::size_t position = 0,
                              std::size_t length = 0) {
    Judgement judgement;
    judgement.verdict = Verdict::malformed;
    judgement.fault = fault;
    judgement.position = position;
    judgement.length = length;
    judgement.rule = rule;
    return judgement;
}

constexpr Judgement Empty(std::string_view rule) {
    return Malformed(ShapeFault::empty, rule);
}

// The fault of a character found where a digit belongs (1-based `position`).
constexpr Judgement NotADigit(char c, std::size_t position, std::string_view rule) {
    return Malformed(IsAsciiLetter(c) ? ShapeFault::letterForDigit : ShapeFault::otherCharacter,
                     rule, position);
}

// First character of `text` that is not a digit, as a fault at `offset` + its index + 1;
// none when every character is a digit.
constexpr bool FindNonDigit(std::string_view text, std::size_t offset, std::string_view rule,
                            Judgement& fault) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!IsDigit(text[i])) {
            fault = NotADigit(text[i], offset + i + 1, rule);
            return true;
        }
    }
    return false;
}

// Digits only, of a length in [minLength, maxLength]: a wrong character is named before a
// wrong length, since it says more ("12345678O" is a letter O, not a short number).
constexpr bool FindDigitsFault(std::string_view text, std::size_t minLength, std::size_t maxLength,
                               std::string_view rule, Judgement& fault) {
    if (FindNonDigit(text, 0, rule, fault))
        return true;
    if (text.size() < minLength || text.size() > maxLength) {
        fault = Malformed(ShapeFault::length, rule, 0, text.size());
        return true;
    }
    return false;
}

constexpr Judgement Verdicted(bool correct, int expected) {
    Judgement judgement;
    judgement.verdict = correct ? Verdict::valid : Verdict::invalid;
    judgement.expected = correct ? -1 : expected;
    return judgement;
}

} // namespace checkdigit::detail
