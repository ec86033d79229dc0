// Per-type rules of "tessalune-dc calc": check the number's shape, then ask the engine.
#include "checkdigit/checkdigit.h"
#include "cli/dc/ValueText.h"
#include "cli/dc/Verdicts.h"

#include <array>

namespace dc {

namespace {

// A rule that refuses the text returns digit -1 with the reason; one that accepts it returns the
// engine's digit and an empty reason.
constexpr Calculation Malformed(std::string_view reason) {
    return {-1, reason};
}

Calculation CalcBI(std::string_view number) {
    const std::string_view text = TrimBlanks(number);
    if (!IsDigits(text, 1, 8))
        return Malformed("o número do BI tem 1 a 8 dígitos");
    return {checkdigit::CalcDCBI(text), {}};
}

Calculation CalcNIF(std::string_view number) {
    const std::string_view text = TrimBlanks(number);
    if (!IsDigits(text, 8, 8))
        return Malformed("indique os 8 primeiros dígitos do NIF");
    return {checkdigit::CalcDCNIF(text), {}};
}

Calculation CalcNISS(std::string_view number) {
    const std::string_view text = TrimBlanks(number);
    if (!IsDigits(text, 10, 10))
        return Malformed("indique os 10 primeiros dígitos do NISS");
    return {checkdigit::CalcDCNISS(text), {}};
}

// "123456/23": case number of 1 to 6 digits and a two-digit year up to 50.
Calculation CalcNUIPC(std::string_view number) {
    const std::string_view text = TrimBlanks(number);
    // Only the first slash splits, so "1/2/3" leaves "2/3" as the year and is refused by the digit
    // check.
    const std::size_t slash = text.find('/');
    if (slash == std::string_view::npos)
        return Malformed("formato esperado: 123456/23");
    const std::string_view caseNumber = text.substr(0, slash);
    const std::string_view year = text.substr(slash + 1);
    if (!IsDigits(caseNumber, 1, 6) || !IsDigits(year, 2, 2))
        return Malformed("formato esperado: 123456/23");
    // The year is already two digits here: "23" gives 23 and passes, while "51" exceeds
    // NUIPCLastYear and is refused, although CalcDCNUIPC would compute it.
    if ((year[0] - '0') * 10 + (year[1] - '0') > checkdigit::NUIPCLastYear)
        return Malformed("só são tratados os anos 2000 a 2050");
    return {checkdigit::CalcDCNUIPC(caseNumber, year), {}};
}

struct NamedCalc {
    std::string_view type;
    CalcRule rule;
};

constexpr std::array<NamedCalc, 4> CalcRules{
    {{"bi", CalcBI}, {"nif", CalcNIF}, {"niss", CalcNISS}, {"nuipc", CalcNUIPC}}};

} // namespace

// Exact, case-sensitive match against the four names; an unknown type gives nullptr, which callers
// must test before calling the rule.
CalcRule FindCalcRule(std::string_view type) {
    for (const NamedCalc& named : CalcRules) {
        if (named.type == type)
            return named.rule;
    }
    return nullptr;
}

} // namespace dc
