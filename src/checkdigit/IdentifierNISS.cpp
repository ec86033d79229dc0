// NISS: ten digits and the check digit.
#include "checkdigit/Identifier.h"
#include "checkdigit/PartsRead.h"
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

namespace {

// The number field is read as typed: exactly ten digits, or the conversion names it whole.
PartsResult DigitOfNumberPart(std::string_view number) {
    if (!detail::IsDigitString(number, 10))
        return detail::NotInteger(number);
    return detail::Calculated(CalcDCNISS(number));
}

} // namespace

// Parts: the ten digits and the check digit.
PartsResult VerifyNISSParts(Parts parts) {
    return detail::JudgedDigitPart(DigitOfNumberPart(detail::PartAt(parts, 0)),
                                   detail::PartAt(parts, 1));
}

PartsResult CalcNISSParts(Parts parts) {
    return DigitOfNumberPart(detail::PartAt(parts, 0));
}

} // namespace checkdigit
