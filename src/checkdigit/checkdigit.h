// Check digits of Portuguese identifiers (BI, NIF, NISS, NUIPC, CC) and of IBANs.
// Pure functions: no fields, no dialogs, no Qt. Page code reads its fields, calls
// these and presents the results.
//
// Input contract, shared by every function below: texts are byte strings; only the
// ASCII digits '0'..'9' count as digits and only 'A'..'Z' (and, where stated, 'a'..'z')
// as letters, so bytes of other encodings never match either. No input, however long,
// short or odd, reads outside its text or overflows: functions that need a digit
// string of a fixed shape throw ConvertError when the text does not have that shape,
// and the predicates (CheckNIF, Mod97IBAN, CheckIBAN) answer "not valid" instead.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace checkdigit {

// Raised when a text that should be a whole decimal number (or a digit string of a
// fixed shape) is not one; what() is "'<text>' is not a valid integer value".
class ConvertError : public std::runtime_error {
public:
    explicit ConvertError(std::string_view trimmedText);
};

// Largest `width` PadDigits accepts; more is a programming error (std::out_of_range).
inline constexpr int MaxPadWidth = 32;

// Trims blanks (characters up to and including the space) from both ends, converts the
// rest to a whole decimal number and renders it zero-filled to at least `width` digits.
// Accepted: one or more ASCII digits with any number of leading zeros and a value of at
// most 2147483647 (the range of the platform's integer conversion). Signs, hexadecimal
// forms, inner blanks and an empty text throw ConvertError with the trimmed text.
// A width below 1 renders the number without padding.
std::string PadDigits(std::string_view text, int width);

// Sum of digit(i) * (i + 1) over the eight digits, leftmost weighted 2. Throws
// ConvertError unless the text is exactly eight ASCII digits.
int WeightedSumBI(std::string_view eightDigits);

// BI check digit of a number field: WeightedSumBI of PadDigits(text, 8) modulo 11,
// 10 written as 0. A number of more than eight digits is not a BI number and throws
// ConvertError, like a text that is not a whole number.
int CalcDCBI(std::string_view fieldText);

// NIF check digit of an eight-digit stem (throws ConvertError otherwise).
int CalcDCNIF(std::string_view stem8);
// True when the text is nine ASCII digits whose first eight, as typed, have the ninth
// as check digit. Any other text gives false.
bool CheckNIF(std::string_view nif9);

// Weights of the ten NISS digits, leftmost first.
inline constexpr int NISSWeights[10] = {29, 23, 19, 17, 13, 11, 7, 5, 3, 2};
// NISS check digit of a ten-digit number: 9 - (S mod 10). Throws ConvertError unless
// the text is exactly ten ASCII digits.
int CalcDCNISS(std::string_view number10);

// Last two-digit year the NUIPC pages handle (2050); callers refuse later years before
// calling CalcDCNUIPC, which itself computes for any two digits.
inline constexpr int NUIPCLastYear = 50;
// NUIPC check digit: the BI rule over y1 y2 c1..c6, the case number padded to six
// digits by PadDigits. Throws ConvertError when the case number is not a whole number
// of at most six digits or the year is not exactly two ASCII digits.
int CalcDCNUIPC(std::string_view caseNumber, std::string_view year2);

// A = 10 ... Z = 35; lower-case letters count like their capitals. Anything else is -1.
int LetterValue(char letter);
// Checksum of a CC document number without its last digit (see CheckCC for the shape;
// the last character of `letters4` is not read).
int SumDC2CC(std::string_view civil8, std::string_view letters4);
enum class CCResult { ccValid, ccFirstDCWrong, ccSecondDCWrong };
// `civil8` must be eight ASCII digits and `letters4` a digit, two letters (either
// case) and a digit; any other shape throws ConvertError with the offending part.
CCResult CheckCC(std::string_view civil8, std::string_view letters4);

// Upper-cases the text, deletes the word "IBAN" where people write it (at the very start,
// or right after the first four characters; elsewhere the letters belong to the account),
// moves the first four characters to the end, turns letters into two digits and returns
// the remainder modulo 97 of that digit string, in one pass without allocating. 0 when a
// character is neither a digit nor a letter A to Z (spaces included) and for an empty text.
int Mod97IBAN(std::string_view text);
// Joins the country part and the blank-trimmed account part, removes every space and
// answers whether Mod97IBAN of the result is 1. No country format or length is tested.
bool CheckIBAN(std::string_view countryPart, std::string_view accountPart);

} // namespace checkdigit
