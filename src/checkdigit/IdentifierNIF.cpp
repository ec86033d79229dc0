// NIF: nine digits, the last the check digit.
#include "checkdigit/Identifier.h"
#include "checkdigit/ShapeCheck.h"
#include "checkdigit/checkdigit.h"

namespace checkdigit {

Judgement CheckNIFValue(std::string_view value) {
    constexpr std::string_view rule = "o NIF tem 9 dígitos";
    const std::string_view text = detail::TrimBlanks(value);
    if (text.empty())
        return detail::Empty(rule);
    Judgement fault;
    if (detail::FindDigitsFault(text, 9, 9, rule, fault))
        return fault;
    const int expected = CalcDCNIF(text.substr(0, 8));
    return detail::Verdicted(expected == detail::DigitValue(text[8]), expected);
}

Calculation CalcNIFNumber(std::string_view number) {
    const std::string_view text = detail::TrimBlanks(number);
    if (!detail::IsDigitString(text, 8))
        return {-1, "indique os 8 primeiros dígitos do NIF"};
    return {CalcDCNIF(text), {}};
}

} // namespace checkdigit
