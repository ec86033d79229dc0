// Each identifier's rules on a page's fields: the verdict with the right digit, the check digit
// of a number without it, which field is not a number (named as the conversion error names it)
// and the NUIPC year the program does not handle; and that a value split into its fields gets
// the same verdict as the value written whole.
#include "checkdigit/Identifier.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

using checkdigit::FindIdentifier;
using checkdigit::Identifier;
using checkdigit::PartsFault;
using checkdigit::PartsResult;
using checkdigit::Verdict;
using checkdigit::WrongDigit;

namespace {

enum class Entry { verify, calculate };

struct PartsCase {
    const char* name;
    const char* type;
    Entry entry;
    std::vector<std::string_view> parts;
    PartsFault fault;
    // fault none: the verdict (verify) with the right digit and which one, or the digit
    // (calculate); notInteger: the part named.
    Verdict verdict = Verdict::valid;
    int digit = -1;
    WrongDigit wrong = WrongDigit::only;
    std::string part = {};
};

void PrintTo(const PartsCase& c, std::ostream* out) {
    *out << c.name;
}

PartsResult RunEntry(const Identifier& identifier, Entry entry,
                     const std::vector<std::string_view>& parts) {
    return entry == Entry::verify ? identifier.verifyParts(parts)
                                  : identifier.calculateParts(parts);
}

class IdentifierParts : public ::testing::TestWithParam<PartsCase> {};

TEST_P(IdentifierParts, ResultOfThePagesFields) {
    const PartsCase& c = GetParam();
    const Identifier* identifier = FindIdentifier(c.type);
    ASSERT_NE(identifier, nullptr);
    const PartsResult result = RunEntry(*identifier, c.entry, c.parts);
    ASSERT_EQ(result.fault, c.fault);
    EXPECT_EQ(result.part, c.part);
    if (c.fault != PartsFault::none)
        return;
    if (c.entry == Entry::calculate) {
        EXPECT_EQ(result.digit, c.digit);
        return;
    }
    EXPECT_EQ(result.judgement.verdict, c.verdict);
    EXPECT_EQ(result.judgement.expected, c.digit);
    EXPECT_EQ(result.judgement.wrong, c.wrong);
}

constexpr Entry V = Entry::verify;
constexpr Entry C = Entry::calculate;
constexpr PartsFault Judged = PartsFault::none;
constexpr PartsFault NotInteger = PartsFault::notInteger;
constexpr PartsFault Year = PartsFault::yearNotHandled;

const PartsCase Cases[] = {
    // BI: the number is any whole number of up to eight digits, the digit any whole number.
    {"BiValid", "bi", V, {"12345678", "9"}, Judged, Verdict::valid},
    {"BiWrongDigit", "bi", V, {"12345678", "8"}, Judged, Verdict::invalid, 9},
    {"BiShortNumberPadded", "bi", V, {"  123456", "0"}, Judged, Verdict::valid},
    {"BiBlankInsideNumber", "bi", V, {"   12 34", "9"}, NotInteger, {}, -1, {}, "12 34"},
    {"BiEmptyDigit", "bi", V, {"12345678", " "}, NotInteger, {}, -1, {}, ""},
    {"BiNineDigits", "bi", V, {"123456789", "0"}, NotInteger, {}, -1, {}, "123456789"},
    {"BiCalc", "bi", C, {"12345678"}, Judged, {}, 9},
    {"BiCalcSixDigits", "bi", C, {"  123456"}, Judged, {}, 0},
    {"BiCalcLetter", "bi", C, {"1234567a"}, NotInteger, {}, -1, {}, "1234567a"},
    // CC: both fields are read as typed.
    {"CcValid", "cc", V, {"99990000", "5ZZ7"}, Judged, Verdict::valid},
    {"CcLowerCaseValid", "cc", V, {"12945666", "7zw2"}, Judged, Verdict::valid},
    {"CcFirstWrong", "cc", V, {"99990000", "4ZZ7"}, Judged, Verdict::invalid, 5, WrongDigit::first},
    {"CcSecondWrong",
     "cc",
     V,
     {"99990000", "5ZZ8"},
     Judged,
     Verdict::invalid,
     7,
     WrongDigit::second},
    {"CcShortCivil", "cc", V, {"9999000 ", "5ZZ7"}, NotInteger, {}, -1, {}, "9999000 "},
    {"CcDigitForLetter", "cc", V, {"99990000", "55Z7"}, NotInteger, {}, -1, {}, "55Z7"},
    // IBAN: the verdict is the remainder's; the right digits when the whole has the shape.
    {"IbanValid", "iban", V, {"ES91", "2100 0418 4502 0005 1332 "}, Judged, Verdict::valid},
    {"IbanWrongDigits", "iban", V, {"ES92", "21000418450200051332"}, Judged, Verdict::invalid, 91},
    {"IbanShortAccountWrong", "iban", V, {"ES91", "21"}, Judged, Verdict::invalid, -1},
    // NIF: nine digits in one field; the calculation pads a shorter stem.
    {"NifValid", "nif", V, {"123456789"}, Judged, Verdict::valid},
    {"NifWrongDigit", "nif", V, {"123456780"}, Judged, Verdict::invalid, 9},
    {"NifTrailingBlank", "nif", V, {"12345678 "}, Judged, Verdict::malformed},
    {"NifCalc", "nif", C, {"12345671"}, Judged, {}, 1},
    {"NifCalcPadded", "nif", C, {" 1234567"}, Judged, {}, 9},
    {"NifCalcBlankInside", "nif", C, {"1234 678"}, NotInteger, {}, -1, {}, "1234 678"},
    // NISS: ten digits as typed, then the digit.
    {"NissValid", "niss", V, {"1234567890", "2"}, Judged, Verdict::valid},
    {"NissWrongDigit", "niss", V, {"1234567890", "3"}, Judged, Verdict::invalid, 2},
    {"NissNumberWithBlank", "niss", V, {"123456789 ", "2"}, NotInteger, {}, -1, {}, "123456789 "},
    {"NissDigitNotANumber", "niss", V, {"1234567890", "x"}, NotInteger, {}, -1, {}, "x"},
    {"NissCalc", "niss", C, {"1234567890"}, Judged, {}, 2},
    // NUIPC: the year is read first, so a year after 2050 is said before anything else.
    {"NuipcValid", "nuipc", V, {"123456", "23", "2"}, Judged, Verdict::valid},
    {"NuipcWrongDigit", "nuipc", V, {"   123", "23", "0"}, Judged, Verdict::invalid, 8},
    {"NuipcYear51", "nuipc", V, {"123456", "51", "0"}, Year},
    {"NuipcYear51BeforeCaseNumber", "nuipc", V, {"1 3", "99", "0"}, Year},
    {"NuipcCaseNotANumber", "nuipc", V, {"1 3", "23", "0"}, NotInteger, {}, -1, {}, "1 3"},
    {"NuipcYearNotTwoDigits", "nuipc", V, {"123456", " 5", "0"}, NotInteger, {}, -1, {}, " 5"},
    {"NuipcYearNotANumber", "nuipc", V, {"123456", "2x", "0"}, NotInteger, {}, -1, {}, "2x"},
    {"NuipcCalc", "nuipc", C, {"123456", "23"}, Judged, {}, 2},
    {"NuipcCalcYear00", "nuipc", C, {"     1", "00"}, Judged, {}, 9},
    {"NuipcCalcYear51", "nuipc", C, {"123456", "51"}, Year},
    // Fewer fields than the page has: the missing ones are empty.
    {"BiMissingDigit", "bi", V, {"12345678"}, NotInteger, {}, -1, {}, ""},
};

INSTANTIATE_TEST_SUITE_P(Table, IdentifierParts, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<PartsCase>& param) {
                             return std::string(param.param.name);
                         });

// A value split as a page splits it gets the verdict and right digit of the value written whole.
TEST(IdentifierParts, SplitValuesJudgedAsWholeValues) {
    const struct {
        const char* type;
        const char* value;
    } cases[] = {
        {"bi", "12345678 9"},
        {"bi", "1234567 0"},
        {"cc", "99990000 5ZZ7"},
        {"cc", "99990000 4ZZ7"},
        {"cc", "04521224 4ZZ8"},
        {"nif", "123456789"},
        {"nif", "123456780"},
        {"niss", "12345678902"},
        {"niss", "12345678900"},
        {"nuipc", "123456/23.2"},
        {"nuipc", "5/10.4"},
        {"iban", "ES9121000418450200051332"},
        {"iban", "GB00WEST12345698765432"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const Identifier& identifier = *FindIdentifier(c.type);
        const std::vector<std::string> fields = checkdigit::ValueParts(identifier, c.value);
        ASSERT_FALSE(fields.empty());
        const std::vector<std::string_view> parts(fields.begin(), fields.end());
        const PartsResult split = identifier.verifyParts(parts);
        const checkdigit::Judgement whole = identifier.check(c.value);
        ASSERT_EQ(split.fault, PartsFault::none);
        EXPECT_EQ(split.judgement.verdict, whole.verdict);
        EXPECT_EQ(split.judgement.expected, whole.expected);
        EXPECT_EQ(split.judgement.wrong, whole.wrong);
    }
}

struct IntegerCase {
    const char* name;
    const char* text;
    std::optional<int> value;
};

void PrintTo(const IntegerCase& c, std::ostream* out) {
    *out << c.name;
}

class PartIntegers : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(PartIntegers, ReadAsTheFieldsReadThem) {
    EXPECT_EQ(checkdigit::PartInteger(GetParam().text), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PartIntegers,
    ::testing::Values(
        IntegerCase{"Digit", "7", 7}, IntegerCase{"BlanksAround", "\t 7 ", 7},
        IntegerCase{"LeadingZeros", "0009", 9}, IntegerCase{"MinusZero", "-0", 0},
        IntegerCase{"Negative", "-12", -12}, IntegerCase{"Largest", "2147483647", INT_MAX},
        IntegerCase{"Smallest", "-2147483648", INT_MIN},
        IntegerCase{"AboveRange", "2147483648", std::nullopt},
        IntegerCase{"BelowRange", "-2147483649", std::nullopt},
        IntegerCase{"ManyDigits", "99999999999999999999999", std::nullopt},
        IntegerCase{"PlusSign", "+5", std::nullopt}, IntegerCase{"MinusAlone", "-", std::nullopt},
        IntegerCase{"BlankInside", "1 2", std::nullopt}, IntegerCase{"Empty", "   ", std::nullopt},
        IntegerCase{"Letter", "5a", std::nullopt}),
    [](const ::testing::TestParamInfo<IntegerCase>& param) {
        return std::string(param.param.name);
    });

} // namespace
