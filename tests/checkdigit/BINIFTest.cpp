// The BI rule and the NIF rule built on its weighted sum.
#include "checkdigit/checkdigit.h"
#include "support/PrintableText.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>

using namespace checkdigit;

namespace {

// A text handed to the function under test, paired with the check digit it must return.
struct DigitCase {
    std::string text;
    int digit;
};

// Googletest calls this to print a parameter in a failure report, with the text quoted so that
// blanks at its ends stay visible.
void PrintTo(const DigitCase& c, std::ostream* out) {
    *out << testing_support::Quoted(c.text) << " -> " << c.digit;
}

class CalcDCBIGives : public ::testing::TestWithParam<DigitCase> {};

TEST_P(CalcDCBIGives, CheckDigitOfFieldText) {
    EXPECT_EQ(CalcDCBI(GetParam().text), GetParam().digit) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Table, CalcDCBIGives,
    ::testing::Values(DigitCase{"12345678", 9}, // sum 240, remainder 9
                      DigitCase{"123456", 0},   // as 00123456: sum 154, remainder 0
                      DigitCase{"1234567", 9},  // as 01234567
                      DigitCase{"10000007", 0}, // sum 65, remainder 10 -> 0
                      DigitCase{"50000000", 0}, // remainder 10 -> 0
                      DigitCase{"11111111", 0}, // remainder 0
                      DigitCase{"123456  ", 0}, // a mask field with its empty tail
                      DigitCase{"  123456", 0}, DigitCase{"0", 0}, DigitCase{"00000001", 9},
                      DigitCase{"99999999", 0})); // 396 = 36 * 11

// The reference digit comes from this test's own arithmetic. The loop steps by 9973 from 0, giving
// 10028 values below 100000000 that spread over the whole eight-digit range.
TEST(CalcDCBI, AgreesWithTheRuleReadFromTheRight) {
    // Digits weighted 9..2 from the left plus the check digit add up to a multiple of
    // 11, a check digit of 10 being written 0.
    for (int n = 0; n < 100000000; n += 9973) {
        const std::string eight = PadDigits(std::to_string(n), 8);
        int sum = 0;
        // Indexes positions 0 to 7, so it needs PadDigits to return at least eight characters.
        for (int i = 0; i < 8; ++i)
            sum += (eight[static_cast<std::size_t>(i)] - '0') * (9 - i);
        // For "12345678" the sum is 156; 156 % 11 = 2, so the digit is 9. For "10000007" the sum
        // is 9 + 14 = 23, the remainder is 1 and the digit is 10, written 0. The outer % 11 turns
        // a remainder of 0 into 0 rather than 11.
        const int check = (11 - sum % 11) % 11;
        EXPECT_EQ(CalcDCBI(eight), check == 10 ? 0 : check) << eight;
    }
}

// Each message quotes the text with its end blanks removed, so an all-blank field is reported as
// ''. Nine digits are refused even though every character is a digit.
TEST(CalcDCBI, ConversionFailuresNameTheTrimmedText) {
    struct Case {
        std::string text;
        std::string message;
    };
    for (const Case& c : {Case{"1234 678", "'1234 678' is not a valid integer value"},
                          Case{" 12 3456 ", "'12 3456' is not a valid integer value"},
                          Case{"        ", "'' is not a valid integer value"},
                          Case{"123456789", "'123456789' is not a valid integer value"}}) {
        // ADD_FAILURE runs only when nothing is thrown. An exception of any other type escapes the
        // catch and fails the test.
        try {
            CalcDCBI(c.text);
            ADD_FAILURE() << "no ConvertError for '" << c.text << "'";
        } catch (const ConvertError& error) {
            EXPECT_STREQ(error.what(), c.message.c_str());
        }
    }
}

TEST(VerifyBI, PairIsCorrectWhenDigitsMatch) {
    EXPECT_EQ(CalcDCBI("12345678"), 9);
    EXPECT_NE(CalcDCBI("12345678"), 8);
    EXPECT_EQ(CalcDCBI("10000007"), 0); // 0 stands for the remainder 10
}

// The same digit table shape, applied to the eight-digit stem of a NIF.
class CalcDCNIFGives : public ::testing::TestWithParam<DigitCase> {};

TEST_P(CalcDCNIFGives, CheckDigitOfStem) {
    EXPECT_EQ(CalcDCNIF(GetParam().text), GetParam().digit) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Table, CalcDCNIFGives,
                         ::testing::Values(DigitCase{"12345678", 9}, // S 240, r 9
                                           DigitCase{"12345671", 1}, // S 177, r 1
                                           DigitCase{"50000000", 0}, // r 10
                                           DigitCase{"11111111", 0}, // r 0
                                           DigitCase{"01234567", 9}, // S 196, r 9
                                           DigitCase{"00000000", 0}));

struct NifCase {
    std::string nif;
    bool valid;
};

void PrintTo(const NifCase& c, std::ostream* out) {
    *out << testing_support::Quoted(c.nif) << " -> " << (c.valid ? "valid" : "invalid");
}

class CheckNIFSays : public ::testing::TestWithParam<NifCase> {};

TEST_P(CheckNIFSays, Verdict) {
    EXPECT_EQ(CheckNIF(GetParam().nif), GetParam().valid) << "'" << GetParam().nif << "'";
}

// CheckNIF returns a verdict for every input. The ninth character must equal the digit the first
// eight give, as with "123456711" against stem "12345671" and its digit 1.
INSTANTIATE_TEST_SUITE_P(
    Table, CheckNIFSays,
    ::testing::Values(NifCase{"123456789", true}, NifCase{"123456711", true},
                      NifCase{"123456710", false}, NifCase{"123456780", false},
                      NifCase{"500000000", true}, NifCase{"111111110", true},
                      NifCase{"012345679", true}, // leading zero kept in position 1
                      NifCase{"012345678", false}, NifCase{"000000000", true},
                      // not nine digits: false, never an exception
                      NifCase{"", false}, NifCase{"12345678", false}, NifCase{"1234567890", false},
                      NifCase{" 23456789", false}, NifCase{"12345678 ", false},
                      NifCase{"1234 6789", false}, NifCase{"12345678a", false},
                      NifCase{"PT1234567", false},
                      NifCase{"\xef\xbc\x91\x32\x33\x34\x35\x36\x37", false},
                      NifCase{std::string(100000, '9'), false}));

// Unlike CalcDCBI, which pads short text and accepts blanks at the ends, CalcDCNIF throws for
// seven digits, nine digits, a trailing blank or letters.
TEST(CalcDCNIF, RejectsAnythingButEightDigits) {
    for (const std::string bad : {"", "1234567", "123456789", "1234567 ", "abcdefgh"})
        EXPECT_THROW(CalcDCNIF(bad), ConvertError) << "'" << bad << "'";
}

} // namespace
