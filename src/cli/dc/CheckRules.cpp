// Per-type rules of "tessalune-dc check": split the value into the engine's inputs,
// refuse malformed values with a short Portuguese reason, and take the engine's verdict.
#include "checkdigit/checkdigit.h"
#include "cli/dc/ValueText.h"
#include "cli/dc/Verdicts.h"

#include <array>

namespace dc {

namespace {

// Only Error carries a reason. Every caller passes a literal or a constexpr view, so the view kept
// in the Judgement stays valid.
constexpr Judgement Valid{Verdict::valid, {}};
constexpr Judgement Invalid{Verdict::invalid, {}};

constexpr Judgement Error(std::string_view reason) {
    return {Verdict::error, reason};
}

constexpr Judgement From(bool correct) {
    return correct ? Valid : Invalid;
}

constexpr std::string_view EmptyValue = "valor vazio";

// Callers pass only characters already accepted by IsDigits or IsDigit, so the result is 0 to 9.
int DigitValue(char c) {
    return c - '0';
}

// "123456789" (the last digit being the check digit) or "12345678 9".
Judgement CheckBI(std::string_view value) {
    constexpr std::string_view reason = "esperado o número (1 a 8 dígitos) e o dígito de controlo";
    const std::string_view text = TrimBlanks(value);
    if (text.empty())
        return Error(EmptyValue);
    std::string_view number;
    std::string_view dc;
    // With a blank, the trimmed rest is the check digit, so "12345678 9" gives "12345678" and "9".
    // Without one, the last character is split off, so "123456789" gives the same pair. A single
    // character leaves an empty number, which is refused below.
    if (const std::size_t blank = text.find_first_of(" \t"); blank != std::string_view::npos) {
        number = text.substr(0, blank);
        dc = TrimBlanks(text.substr(blank));
    } else {
        number = text.substr(0, text.size() - 1);
        dc = text.substr(text.size() - 1);
    }
    if (!IsDigits(number, 1, 8) || !IsDigits(dc, 1, 1))
        return Error(reason);
    return From(checkdigit::CalcDCBI(number) == DigitValue(dc[0]));
}

// "99990000 5ZZ7": blanks anywhere, letters in either case.
Judgement CheckCCValue(std::string_view value) {
    constexpr std::string_view reason = "formato esperado: 99999999 9XX9";
    // Blanks go before the length test, so "99990000 5ZZ7" becomes the 12 bytes "999900005ZZ7":
    // nine digits, two letters, then a digit.
    const std::string compact = WithoutBlanks(TrimBlanks(value));
    if (compact.empty())
        return Error(EmptyValue);
    if (compact.size() != 12 || !IsDigits(std::string_view(compact).substr(0, 9), 9, 9) ||
        !IsAsciiLetter(compact[9]) || !IsAsciiLetter(compact[10]) || !IsDigit(compact[11]))
        return Error(reason);
    const std::string_view text(compact);
    // The engine gets the first 8 digits apart from the last four characters, "99990000" and
    // "5ZZ7" here. The ninth digit is tested above only as a digit.
    return From(checkdigit::CheckCC(text.substr(0, 8), text.substr(8)) ==
                checkdigit::CCResult::ccValid);
}

// Country part and account as one value; CheckIBAN joins them again and drops the
// blanks, so where the split falls changes nothing.
Judgement CheckIBANValue(std::string_view value) {
    const std::string_view text = TrimBlanks(value);
    if (text.empty())
        return Error(EmptyValue);
    // A value shorter than four characters goes whole as the country part, with an empty account.
    const std::size_t split = text.size() < 4 ? text.size() : 4;
    return From(checkdigit::CheckIBAN(text.substr(0, split), text.substr(split)));
}

Judgement CheckNIFValue(std::string_view value) {
    const std::string_view text = TrimBlanks(value);
    if (text.empty())
        return Error(EmptyValue);
    if (!IsDigits(text, 9, 9))
        return Error("o NIF tem 9 dígitos");
    return From(checkdigit::CheckNIF(text));
}

Judgement CheckNISSValue(std::string_view value) {
    const std::string_view text = TrimBlanks(value);
    if (text.empty())
        return Error(EmptyValue);
    if (!IsDigits(text, 11, 11))
        return Error("o NISS tem 11 dígitos");
    // The first ten digits give the check digit, which is compared with the eleventh.
    return From(checkdigit::CalcDCNISS(text.substr(0, 10)) == DigitValue(text[10]));
}

// "123456/23.2": case number of 1 to 6 digits, two-digit year up to 50, check digit.
Judgement CheckNUIPCValue(std::string_view value) {
    constexpr std::string_view reason = "formato esperado: 123456/23.2";
    const std::string_view text = TrimBlanks(value);
    if (text.empty())
        return Error(EmptyValue);
    const std::size_t slash = text.find('/');
    // The slash must be followed by exactly four characters: two year digits, a dot and the check
    // digit. For "123456/23.2" the slash is at 6, the size is 11 and the dot is at 9.
    if (slash == std::string_view::npos || text.size() != slash + 5 || text[slash + 3] != '.')
        return Error(reason);
    const std::string_view caseNumber = text.substr(0, slash);
    const std::string_view year = text.substr(slash + 1, 2);
    const std::string_view dc = text.substr(slash + 4, 1);
    if (!IsDigits(caseNumber, 1, 6) || !IsDigits(year, 2, 2) || !IsDigits(dc, 1, 1))
        return Error(reason);
    // "23" reads as 23. A year above NUIPCLastYear is refused before any check digit is computed.
    if (DigitValue(year[0]) * 10 + DigitValue(year[1]) > checkdigit::NUIPCLastYear)
        return Error("só são tratados os anos 2000 a 2050");
    return From(checkdigit::CalcDCNUIPC(caseNumber, year) == DigitValue(dc[0]));
}

struct NamedCheck {
    std::string_view type;
    CheckRule rule;
};

constexpr std::array<NamedCheck, 6> CheckRules{{{"bi", CheckBI},
                                                {"cc", CheckCCValue},
                                                {"iban", CheckIBANValue},
                                                {"nif", CheckNIFValue},
                                                {"niss", CheckNISSValue},
                                                {"nuipc", CheckNUIPCValue}}};

} // namespace

// Linear, case-sensitive search over the six entries. An unknown type gives nullptr, which callers
// must test before calling the rule.
CheckRule FindCheckRule(std::string_view type) {
    for (const NamedCheck& named : CheckRules) {
        if (named.type == type)
            return named.rule;
    }
    return nullptr;
}

} // namespace dc
