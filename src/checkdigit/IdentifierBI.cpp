// BI: up to eight digits and the check digit, written together ("123456789") or apart
// ("12345678 9").
#include "checkdigit/Identifier.h"
#include "checkdigit/PartsRead.h"
#include "checkdigit/ShapeCheck.h"
#include "checkdigit/checkdigit.h"

namespace checkdigit {

namespace {

constexpr std::string_view Rule = "esperado o número (1 a 8 dígitos) e o dígito de controlo";

// The check digit of the number field: any whole number of up to eight digits, blanks around
// it ignored; a wrong field is named trimmed, as the conversion names it.
PartsResult DigitOfNumberPart(std::string_view number) {
    const std::optional<std::string> padded = detail::PaddedPart(number, 8);
    if (!padded)
        return detail::NotInteger(detail::TrimBlanks(number));
    return detail::Calculated(CalcDCBI(*padded));
}

} // namespace

Judgement CheckBIValue(std::string_view value) {
    const std::string_view text = detail::TrimBlanks(value);
    if (text.empty())
        return detail::Empty(Rule);
    std::string_view number = text.substr(0, text.size() - 1);
    std::string_view digit = text.substr(text.size() - 1);
    std::size_t digitOffset = text.size() - 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (detail::IsBlank(text[i])) {
            number = text.substr(0, i);
            digitOffset = i + 1;
            while (digitOffset < text.size() && detail::IsBlank(text[digitOffset]))
                ++digitOffset;
            digit = text.substr(digitOffset);
            break;
        }
    }
    Judgement fault;
    if (detail::FindNonDigit(number, 0, Rule, fault) ||
        detail::FindNonDigit(digit, digitOffset, Rule, fault))
        return fault;
    if (number.empty() || number.size() > 8 || digit.size() != 1)
        return detail::Malformed(ShapeFault::length, Rule, 0, number.size() + digit.size());
    const int expected = CalcDCBI(number);
    return detail::Verdicted(expected == detail::DigitValue(digit[0]), expected);
}

Calculation CalcBINumber(std::string_view number) {
    const std::string_view text = detail::TrimBlanks(number);
    if (text.empty() || text.size() > 8 || !detail::IsAllDigits(text))
        return {-1, "o número do BI tem 1 a 8 dígitos"};
    return {CalcDCBI(text), {}};
}

// Parts: the number and the check digit.
PartsResult VerifyBIParts(Parts parts) {
    return detail::JudgedDigitPart(DigitOfNumberPart(detail::PartAt(parts, 0)),
                                   detail::PartAt(parts, 1));
}

PartsResult CalcBIParts(Parts parts) {
    return DigitOfNumberPart(detail::PartAt(parts, 0));
}

} // namespace checkdigit
