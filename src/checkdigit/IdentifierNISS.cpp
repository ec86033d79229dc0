// NISS: ten digits and the check digit.
#include "checkdigit/Identifier.h"
#include "checkdigit/ShapeCheck.h"
#include "checkdigit/checkdigit.h"

namespace checkdigit {

Judgement CheckNISSValue(std::string_view value) {
    constexpr std::string_view rule = "o NISS tem 11 dígitos";
    const std::string_view text = detail::TrimBlanks(value);
    if (text.empty())
        return detail::Empty(rule);
    Judgement fault;
    if (detail::FindDigitsFault(text, 11, 11, rule, fault))
        return fault;
    const int expected = CalcDCNISS(text.substr(0, 10));
    return detail::Verdicted(expected == detail::DigitValue(text[10]), expected);
}

Calculation CalcNISSNumber(std::string_view number) {
    const std::string_view text = detail::TrimBlanks(number);
    if (!detail::IsDigitString(text, 10))
        return {-1, "indique os 10 primeiros dígitos do NISS"};
    return {CalcDCNISS(text), {}};
}

} // namespace checkdigit
