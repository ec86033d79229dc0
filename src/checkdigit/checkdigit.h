// Check digits of Portuguese identifiers (BI, NIF, NISS, NUIPC, CC) and of IBANs.
// Pure functions: no fields, no dialogs, no Qt. Page code reads its fields, calls
// these and presents the results.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace checkdigit {

// Raised when a text that should be a whole decimal number is not one; what() is
// "'<trimmed text>' is not a valid integer value".
class ConvertError : public std::runtime_error {
public:
    explicit ConvertError(std::string_view trimmedText);
};

// Trims blanks (characters up to and including the space) from both ends, converts the
// rest to a whole decimal number and renders it zero-filled to at least `width` digits.
std::string PadDigits(std::string_view text, int width);

int WeightedSumBI(std::string_view eightDigits);
int CalcDCBI(std::string_view fieldText);

int CalcDCNIF(std::string_view stem8);
bool CheckNIF(std::string_view nif9);

int CalcDCNISS(std::string_view number10);

int CalcDCNUIPC(std::string_view caseNumber, std::string_view year2);

int LetterValue(char letter);
int SumDC2CC(std::string_view civil8, std::string_view letters4);
enum class CCResult { ccValid, ccFirstDCWrong, ccSecondDCWrong };
CCResult CheckCC(std::string_view civil8, std::string_view letters4);

int Mod97IBAN(std::string_view text);
bool CheckIBAN(std::string_view countryPart, std::string_view accountPart);

} // namespace checkdigit
