// NIF: nine digits, the last the check digit.
#include "checkdigit/Identifier.h"
#include "checkdigit/PartsRead.h"
#include "checkdigit/ShapeCheck.h"
#include "checkdigit/checkdigit.h"

namespace checkdigit {

namespace {

constexpr std::string_view Rule = "o NIF tem 9 dígitos";

} // namespace

Judgement CheckNIFValue(std::string_view value) {
    const std::string_view text = detail::TrimBlanks(value);
    if (text.empty())
        return detail::Empty(Rule);
    Judgement fault;
    if (detail::FindDigitsFault(text, 9, 9, Rule, fault))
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

// Parts: the nine digits in one field, read as typed: a blank anywhere is a wrong number.
PartsResult VerifyNIFParts(Parts parts) {
    const std::string_view nif = detail::PartAt(parts, 0);
    if (detail::TrimBlanks(nif).size() != nif.size())
        return detail::Judged(detail::Malformed(ShapeFault::otherCharacter, Rule));
    return detail::Judged(CheckNIFValue(nif));
}

// Parts: the first eight digits, a shorter number zero-filled on the left.
PartsResult CalcNIFParts(Parts parts) {
    const std::string_view stem = detail::PartAt(parts, 0);
    std::string padded;
    try {
        padded = PadDigits(stem, 8);
    } catch (const ConvertError&) {
        return detail::NotInteger(detail::TrimBlanks(stem));
    }
    // More than eight digits: the stem reader names the rendered number.
    if (padded.size() != 8)
        return detail::NotInteger(padded);
    return detail::Calculated(CalcDCNIF(padded));
}

} // namespace checkdigit
