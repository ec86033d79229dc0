// One description of each identifier the program knows: its names, the written shape of a
// value and why a value does not have it, the verdict with the right check digit, and the
// calculation where the type has one. The pages, tessalune-dc and the list checker iterate
// over these instead of knowing each identifier themselves. Pure: no Qt, no input or output.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace checkdigit {

enum class IdType : std::uint8_t { bi, cc, iban, nif, niss, nuipc };

enum class Verdict : std::uint8_t {
    valid,     // the check digits agree
    invalid,   // the shape is right, a check digit is not
    malformed, // the value does not have the type's shape
};

// Why a value does not have its type's shape.
enum class ShapeFault : std::uint8_t {
    none,
    empty,
    length,         // too few or too many characters
    letterForDigit, // a letter where a digit belongs
    digitForLetter, // a digit where a letter belongs
    otherCharacter, // a character that is neither (a blank inside, a symbol, another alphabet)
    layout,         // parts missing or out of order ("123456-23")
    year,           // a NUIPC year the program does not handle
};

// Which check digit was wrong, for types with more than one.
enum class WrongDigit : std::uint8_t { only, first, second };

struct Judgement {
    Verdict verdict = Verdict::valid;
    ShapeFault fault = ShapeFault::none;
    // 1-based character (of the value without blanks) at the fault; 0 when not one character.
    std::size_t position = 0;
    std::size_t length = 0; // characters counted for a length fault
    // The type's shape in words ("o NIF tem 9 dígitos"), set for malformed values.
    std::string_view rule;
    // The right check digit(s) of an invalid value; -1 when the type cannot tell.
    int expected = -1;
    WrongDigit wrong = WrongDigit::only;
};

struct Calculation {
    int digit = -1;         // -1 when `error` is set
    std::string_view error; // Portuguese reason for a malformed number
};

// Why a page's fields could not be judged or calculated at all.
enum class PartsFault : std::uint8_t {
    none,
    notInteger,     // a part is not the whole number the rule reads; `PartsResult::part` names it
    yearNotHandled, // a NUIPC year after NUIPCLastYear
};

// What the rule of a page's command makes of the page's fields.
struct PartsResult {
    PartsFault fault = PartsFault::none;
    // PartsFault::notInteger: the part as the conversion error names it (trimmed where the
    // conversion trims, as typed where a fixed digit string is read).
    std::string part;
    // The verification without a fault: valid or not, the right digit and which one was wrong.
    Judgement judgement;
    int digit = -1; // the calculation without a fault: the check digit
};

// The fields of a page, in the order of ValueParts; a missing part reads as an empty field.
using Parts = std::span<const std::string_view>;

struct Identifier {
    IdType type;
    std::string_view name;  // on the command line and in files: "nif"
    std::string_view title; // as people write it: "NIF"
    std::string_view example;
    // Judges one value as written, surrounding blanks ignored. Values cleaned as a paste is
    // (CleanPastedNumber) are judged the same as their written forms.
    Judgement (*check)(std::string_view value);
    // The check digit of a number written without it; nullptr for types without one.
    Calculation (*calculate)(std::string_view number);
    // Number of digits of `Judgement::expected` (two for IBAN).
    int checkDigits = 1;
    // The page's Verificar on its fields as typed: the number's parts and the check digit as
    // the page splits them. Unlike `check`, a part the calculation cannot read as a number is
    // a fault of its own, not a verdict, and blanks are read as the fields' rules read them.
    PartsResult (*verifyParts)(Parts parts) = nullptr;
    // The page's Calcular on the parts without the check digit; nullptr for types without one.
    PartsResult (*calculateParts)(Parts parts) = nullptr;
};

// Every identifier, always in the same order.
std::span<const Identifier> Identifiers();
// By command-line name; nullptr for an unknown one.
const Identifier* FindIdentifier(std::string_view name);
const Identifier& IdentifierOf(IdType type);

// "válido", "inválido" or "formato inválido".
std::string_view VerdictWord(Verdict verdict);
// Why, in Portuguese: "dígito de controlo errado: esperado 7", "comprimento errado (8
// caracteres): o NIF tem 9 dígitos", "letra onde deve estar um dígito (posição 3)".
// Empty for a valid value and for an invalid one whose type cannot name the right digit.
std::string VerdictReason(const Identifier& identifier, const Judgement& judgement);

// The parts a well-shaped value splits into, as the type's page has fields for them: BI number
// and check digit; CC civil number and the four characters after it; IBAN country part and
// account; NIF nine digits; NISS ten digits and check digit; NUIPC case number, year and
// check digit. Blanks and a NUIPC's dot are left out. Empty for a malformed value.
std::vector<std::string> ValueParts(const Identifier& identifier, std::string_view value);

// A field read as a whole number the way the pages read a check digit or a NUIPC year: blanks
// around it ignored, an optional minus sign, decimal digits, within the range of a signed
// 32-bit integer. Nothing for anything else (a plus sign, a blank inside, an empty field).
std::optional<int> PartInteger(std::string_view text);

// The identifiers' own judgements, one file each (IdentifierNIF.cpp, ...).
Judgement CheckBIValue(std::string_view value);
Judgement CheckCCValue(std::string_view value);
Judgement CheckIBANValue(std::string_view value);
Judgement CheckNIFValue(std::string_view value);
Judgement CheckNISSValue(std::string_view value);
Judgement CheckNUIPCValue(std::string_view value);
Calculation CalcBINumber(std::string_view number);
Calculation CalcNIFNumber(std::string_view number);
Calculation CalcNISSNumber(std::string_view number);
Calculation CalcNUIPCNumber(std::string_view number);
PartsResult VerifyBIParts(Parts parts);
PartsResult VerifyCCParts(Parts parts);
PartsResult VerifyIBANParts(Parts parts);
PartsResult VerifyNIFParts(Parts parts);
PartsResult VerifyNISSParts(Parts parts);
PartsResult VerifyNUIPCParts(Parts parts);
PartsResult CalcBIParts(Parts parts);
PartsResult CalcNIFParts(Parts parts);
PartsResult CalcNISSParts(Parts parts);
PartsResult CalcNUIPCParts(Parts parts);

} // namespace checkdigit
