// NUIPC: case number of 1 to 6 digits, a two-digit year up to 50 and the check digit,
// written "123456/23.2" (or "123456/232" once a paste's dots are cleaned away).
#include "checkdigit/Identifier.h"
#include "checkdigit/PartsRead.h"
#include "checkdigit/ShapeCheck.h"
#include "checkdigit/checkdigit.h"

namespace checkdigit {

namespace {

constexpr std::string_view Rule = "formato esperado: 123456/23.2";
constexpr std::string_view YearRule = "só são tratados os anos 2000 a 2050";

int YearValue(std::string_view year2) {
    return detail::DigitValue(year2[0]) * 10 + detail::DigitValue(year2[1]);
}

} // namespace

Judgement CheckNUIPCValue(std::string_view value) {
    const std::string_view text = detail::TrimBlanks(value);
    if (text.empty())
        return detail::Empty(Rule);
    const std::size_t slash = text.find('/');
    if (slash == std::string_view::npos)
        return detail::Malformed(ShapeFault::layout, Rule);
    const std::string_view caseNumber = text.substr(0, slash);
    std::string_view tail = text.substr(slash + 1); // "23.2" or "232"
    const bool dotted = tail.size() == 4 && tail[2] == '.';
    if (!dotted && tail.size() != 3)
        return detail::Malformed(ShapeFault::layout, Rule);
    const std::string_view year = tail.substr(0, 2);
    const std::string_view digit = tail.substr(dotted ? 3 : 2);
    Judgement fault;
    if (detail::FindDigitsFault(caseNumber, 1, 6, Rule, fault) ||
        detail::FindNonDigit(year, slash + 1, Rule, fault) ||
        detail::FindNonDigit(digit, slash + 1 + (dotted ? 3 : 2), Rule, fault))
        return fault;
    if (YearValue(year) > NUIPCLastYear)
        return detail::Malformed(ShapeFault::year, YearRule, slash + 2);
    const int expected = CalcDCNUIPC(caseNumber, year);
    return detail::Verdicted(expected == detail::DigitValue(digit[0]), expected);
}

Calculation CalcNUIPCNumber(std::string_view number) {
    const std::string_view text = detail::TrimBlanks(number);
    const std::size_t slash = text.find('/');
    if (slash == std::string_view::npos)
        return {-1, Rule.substr(0, Rule.size() - 2)};
    const std::string_view caseNumber = text.substr(0, slash);
    const std::string_view year = text.substr(slash + 1);
    if (caseNumber.empty() || caseNumber.size() > 6 || !detail::IsAllDigits(caseNumber) ||
        !detail::IsDigitString(year, 2))
        return {-1, Rule.substr(0, Rule.size() - 2)};
    if (YearValue(year) > NUIPCLastYear)
        return {-1, YearRule};
    return {CalcDCNUIPC(caseNumber, year), {}};
}

namespace {

// The year field is read as a number first, so a year the program does not handle is said
// before anything else is read; then the case number (a whole number of up to six digits,
// named trimmed) and the year again, as exactly two digits (named as typed).
PartsResult DigitOfNumberParts(std::string_view caseNumber, std::string_view year) {
    const std::optional<int> yearValue = PartInteger(year);
    if (!yearValue)
        return detail::NotInteger(detail::TrimBlanks(year));
    if (*yearValue > NUIPCLastYear)
        return detail::YearNotHandled();
    const std::optional<std::string> padded = detail::PaddedPart(caseNumber, 6);
    if (!padded)
        return detail::NotInteger(detail::TrimBlanks(caseNumber));
    if (!detail::IsDigitString(year, 2))
        return detail::NotInteger(year);
    return detail::Calculated(CalcDCNUIPC(*padded, year));
}

} // namespace

// Parts: the case number, the two-digit year and the check digit.
PartsResult VerifyNUIPCParts(Parts parts) {
    return detail::JudgedDigitPart(
        DigitOfNumberParts(detail::PartAt(parts, 0), detail::PartAt(parts, 1)),
        detail::PartAt(parts, 2));
}

PartsResult CalcNUIPCParts(Parts parts) {
    return DigitOfNumberParts(detail::PartAt(parts, 0), detail::PartAt(parts, 1));
}

} // namespace checkdigit
