// The table of identifiers and the Portuguese words for their verdicts.
#include "checkdigit/Identifier.h"

#include <array>

namespace checkdigit {

namespace {

// Rows are listed in the order Identifiers() returns and the lookups below scan. CC and IBAN have
// no calculation, so their calculate and calculateParts are nullptr. Each row's checkDigits is the
// width Padded fills the expected digit to.
constexpr std::array<Identifier, 6> Table{{
    {IdType::bi, "bi", "BI", "123456789", CheckBIValue, CalcBINumber, 1, VerifyBIParts,
     CalcBIParts},
    {IdType::nif, "nif", "NIF", "123456789", CheckNIFValue, CalcNIFNumber, 1, VerifyNIFParts,
     CalcNIFParts},
    {IdType::niss, "niss", "NISS", "12345678902", CheckNISSValue, CalcNISSNumber, 1,
     VerifyNISSParts, CalcNISSParts},
    {IdType::nuipc, "nuipc", "NUIPC", "123456/23.2", CheckNUIPCValue, CalcNUIPCNumber, 1,
     VerifyNUIPCParts, CalcNUIPCParts},
    {IdType::cc, "cc", "CC", "99990000 5ZZ7", CheckCCValue, nullptr, 1, VerifyCCParts, nullptr},
    {IdType::iban, "iban", "IBAN", "ES91 2100 0418 4502 0005 1332", CheckIBANValue, nullptr, 2,
     VerifyIBANParts, nullptr},
}};

// Zero-fills on the left only up to the width and never shortens a longer number. For example, an
// IBAN expecting check digits 5 with width 2 gives "05".
std::string Padded(int number, int digits) {
    std::string text = std::to_string(number);
    while (text.size() < static_cast<std::size_t>(digits))
        text.insert(text.begin(), '0');
    return text;
}

// The plural wording is chosen before `wrong` is looked at, so IBAN (checkDigits 2) always gets
// it. Only single-digit types such as CC tell first from second.
std::string WrongDigitReason(const Identifier& identifier, const Judgement& judgement) {
    const std::string expected = Padded(judgement.expected, identifier.checkDigits);
    if (identifier.checkDigits > 1)
        return "dígitos de controlo errados: esperados " + expected;
    switch (judgement.wrong) {
    case WrongDigit::first:
        return "1.º dígito de controlo errado: esperado " + expected;
    case WrongDigit::second:
        return "2.º dígito de controlo errado: esperado " + expected;
    case WrongDigit::only:
        break;
    }
    return "dígito de controlo errado: esperado " + expected;
}

std::string AtPosition(std::string_view what, std::size_t position) {
    return std::string(what) + " (posição " + std::to_string(position) + ")";
}

std::string ShapeReason(const Judgement& judgement) {
    switch (judgement.fault) {
    case ShapeFault::empty:
        return "valor vazio";
    case ShapeFault::length:
        // Uses the singular "carácter" only for a length of 1. For example, an 8-digit NIF reads
        // "comprimento errado (8 caracteres): o NIF tem 9 dígitos".
        return "comprimento errado (" + std::to_string(judgement.length) +
               (judgement.length == 1 ? " carácter): " : " caracteres): ") +
               std::string(judgement.rule);
    case ShapeFault::letterForDigit:
        return AtPosition("letra onde deve estar um dígito", judgement.position);
    case ShapeFault::digitForLetter:
        return AtPosition("dígito onde deve estar uma letra", judgement.position);
    case ShapeFault::otherCharacter:
        return AtPosition("carácter que não é letra nem dígito", judgement.position);
    // Layout and year faults have no positional wording and fall through to the rule itself. For
    // example, a NUIPC year fault returns its YearRule text.
    case ShapeFault::none:
    case ShapeFault::layout:
    case ShapeFault::year:
        break;
    }
    return std::string(judgement.rule);
}

} // namespace

std::span<const Identifier> Identifiers() {
    return Table;
}

// An exact, case-sensitive match against the lower-case names, so "NIF" finds nothing and returns
// nullptr.
const Identifier* FindIdentifier(std::string_view name) {
    for (const Identifier& identifier : Table) {
        if (identifier.name == name)
            return &identifier;
    }
    return nullptr;
}

const Identifier& IdentifierOf(IdType type) {
    for (const Identifier& identifier : Table) {
        if (identifier.type == type)
            return identifier;
    }
    return Table.front(); // unreachable: every type has a row
}

std::string_view VerdictWord(Verdict verdict) {
    switch (verdict) {
    case Verdict::valid:
        return "válido";
    case Verdict::invalid:
        return "inválido";
    // Malformed leaves the switch so that every verdict gets a word.
    case Verdict::malformed:
        break;
    }
    return "formato inválido";
}

std::string VerdictReason(const Identifier& identifier, const Judgement& judgement) {
    switch (judgement.verdict) {
    case Verdict::valid:
        return {};
    case Verdict::invalid:
        // An expected value below zero means the type cannot name the right digit. This happens,
        // for example, when IBAN parts do not together have an IBAN's shape, and it yields an
        // empty reason.
        return judgement.expected < 0 ? std::string() : WrongDigitReason(identifier, judgement);
    case Verdict::malformed:
        break;
    }
    return ShapeReason(judgement);
}

} // namespace checkdigit
