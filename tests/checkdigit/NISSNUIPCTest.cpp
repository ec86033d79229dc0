// The NISS rule (prime weights, modulo 10) and the NUIPC rule (BI rule over year and
// case number).
#include "checkdigit/checkdigit.h"
#include "support/PrintableText.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>

using namespace checkdigit;

namespace {

// One row of the NISS table: the ten digits given to CalcDCNISS and the check digit expected back.
struct NissCase {
    std::string number;
    int digit;
};

// gtest finds this overload by argument-dependent lookup and uses it to name a failing row by its
// quoted number and expected digit.
void PrintTo(const NissCase& c, std::ostream* out) {
    *out << testing_support::Quoted(c.number) << " -> " << c.digit;
}

class CalcDCNISSGives : public ::testing::TestWithParam<NissCase> {};

TEST_P(CalcDCNISSGives, CheckDigit) {
    EXPECT_EQ(CalcDCNISS(GetParam().number), GetParam().digit) << GetParam().number;
}

// Each S is the weighted sum of the ten digits, and the check digit is 9 minus the last figure of
// S. For 1234567890: 1·29 + 2·23 + 3·19 + 4·17 + 5·13 + 6·11 + 7·7 + 8·5 + 9·3 + 0·2 = 447, and 9
// − 7 = 2. S 29 gives 0 and S 10 gives 9.
INSTANTIATE_TEST_SUITE_P(Table, CalcDCNISSGives,
                         ::testing::Values(NissCase{"1234567890", 2},   // S 447
                                           NissCase{"0000000000", 9},   // S 0
                                           NissCase{"1000000000", 0},   // S 29
                                           NissCase{"9999999999", 8},   // S 1161
                                           NissCase{"0000000001", 7},   // S 2
                                           NissCase{"0000000005", 9})); // S 10

TEST(CalcDCNISS, WeightedSumPlusCheckDigitEndsInNine) {
    // Read from the right: the primes 2, 3, 5, ... 29 weight positions 2 to 11.
    const int primesFromRight[10] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29};
    // Tests 101 numbers, the multiples of the step from 0 up to 9999000100. Because the step is
    // odd-looking, the digits in every position change from one number to the next.
    for (long long n = 0; n < 10000000000LL; n += 99990001LL) {
        std::string number = std::to_string(n);
        // Pads on the left with zeros to ten digits, because the rule takes exactly ten; for
        // example, 99990001 becomes 0099990001.
        number.insert(0, 10 - number.size(), '0');
        int sum = 0;
        for (int fromRight = 0; fromRight < 10; ++fromRight)
            sum += (number[static_cast<std::size_t>(9 - fromRight)] - '0') *
                   primesFromRight[fromRight];
        // The weighted sum plus the digit must end in 9. This is the same as digit = 9 − (S mod
        // 10), as the table above works out.
        EXPECT_EQ((sum + CalcDCNISS(number)) % 10, 9) << number;
    }
}

TEST(CalcDCNISS, VerificationPairs) {
    EXPECT_EQ(CalcDCNISS("1234567890"), 2); // 12345678902 is correct
    // Guards against a rule that would accept any digit near the right one.
    EXPECT_NE(CalcDCNISS("1234567890"), 3); // 12345678903 is not
}

// Covers a wrong length, blanks at either end or inside, and a letter. Each must throw
// ConvertError instead of returning a digit, and the quotes in the message show the exact text.
TEST(CalcDCNISS, RejectsAnythingButTenDigits) {
    for (const std::string bad :
         {"", "123456789", "12345678901", " 123456789", "123456789 ", "12345 7890", "123456789x",
          "\xd9\xa1\x32\x33\x34\x35\x36\x37\x38\x39"})
        EXPECT_THROW(CalcDCNISS(bad), ConvertError) << "'" << bad << "'";
}

struct NuipcCase {
    std::string caseNumber;
    std::string year;
    int digit;
};

void PrintTo(const NuipcCase& c, std::ostream* out) {
    *out << testing_support::Quoted(c.caseNumber) << " / " << testing_support::Quoted(c.year)
         << " -> " << c.digit;
}

class CalcDCNUIPCGives : public ::testing::TestWithParam<NuipcCase> {};

TEST_P(CalcDCNUIPCGives, CheckDigit) {
    const NuipcCase& c = GetParam();
    EXPECT_EQ(CalcDCNUIPC(c.caseNumber, c.year), c.digit) << c.caseNumber << "/" << c.year;
}

// Case numbers shorter than six characters, or padded with blanks, count as left-padded with
// zeros, so "12    " is judged as 000012 after year 23. The year-99 row shows that CalcDCNUIPC
// does not apply NUIPCLastYear.
INSTANTIATE_TEST_SUITE_P(
    Table, CalcDCNUIPCGives,
    ::testing::Values(NuipcCase{"123456", "23", 2},                    // A 154, B 2
                      NuipcCase{"1", "00", 9},                         // 000001: A 9, B 0
                      NuipcCase{"123456", "50", 0},                    // remainder 10
                      NuipcCase{"5", "10", 3},                         // A 45, B 2
                      NuipcCase{"12    ", "23", CalcDCBI("23000012")}, // blanks of a mask
                      NuipcCase{"   5  ", "10", 3},
                      NuipcCase{"123456", "99", CalcDCBI("99123456")})); // no year limit here

TEST(CalcDCNUIPC, IsTheBIRuleOverYearAndCaseNumber) {
    for (int year = 0; year <= 99; year += 7) {
        for (int caseNumber = 0; caseNumber < 1000000; caseNumber += 4999) {
            const std::string y = PadDigits(std::to_string(year), 2);
            const std::string c = std::to_string(caseNumber);
            // Checks the rule against the BI rule on the two-digit year followed by the case
            // number padded to six digits. It covers 15 years (0, 7, … 98) times 201 case numbers
            // (0, 4999, … 999800).
            EXPECT_EQ(CalcDCNUIPC(c, y), CalcDCBI(y + PadDigits(c, 6))) << c << "/" << y;
        }
    }
}

TEST(CalcDCNUIPC, ConversionFailures) {
    struct Case {
        std::string caseNumber;
        std::string year;
        std::string message;
    };
    // Blanks around a case number are trimmed before it is quoted, but a blank inside it fails,
    // and so do seven digits. The year is quoted exactly as given and must be exactly two digits,
    // so "2", "2 ", "023", "" and "a3" all fail.
    for (const Case& c : {Case{"12 456", "23", "'12 456' is not a valid integer value"},
                          Case{" 1 2   ", "23", "'1 2' is not a valid integer value"},
                          Case{"      ", "23", "'' is not a valid integer value"},
                          Case{"1234567", "23", "'1234567' is not a valid integer value"},
                          Case{"123456", "2", "'2' is not a valid integer value"},
                          Case{"123456", "2 ", "'2 ' is not a valid integer value"},
                          Case{"123456", "023", "'023' is not a valid integer value"},
                          Case{"123456", "", "'' is not a valid integer value"},
                          Case{"123456", "a3", "'a3' is not a valid integer value"}}) {
        try {
            CalcDCNUIPC(c.caseNumber, c.year);
            // This line runs only if the call returned, so a missing exception counts as a failure
            // instead of passing silently.
            ADD_FAILURE() << "no ConvertError for " << c.caseNumber << "/" << c.year;
        } catch (const ConvertError& error) {
            EXPECT_STREQ(error.what(), c.message.c_str());
        }
    }
}

// Fixes the constant at 50. CalcDCNUIPC itself still accepts year 99, as the table shows.
TEST(NUIPCLastYear, IsFifty) {
    EXPECT_EQ(NUIPCLastYear, 50);
}

} // namespace
