// The CC document number (two check digits, letters as numbers) and the IBAN remainder.
#include "checkdigit/checkdigit.h"
#include "support/PrintableText.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>

using namespace checkdigit;

namespace {

// One row of the CheckCC table: the eight-digit civil number, the four characters that follow it
// on the card, and the result CheckCC must return for that pair.
struct CcCase {
    std::string civil;
    std::string letters;
    CCResult result;
};

// Gives each CCResult a readable name so a failing row prints its expected outcome as a word; a
// value outside the three listed cases prints as a question mark.
const char* ResultName(CCResult result) {
    switch (result) {
    case CCResult::ccValid:
        return "ccValid";
    case CCResult::ccFirstDCWrong:
        return "ccFirstDCWrong";
    case CCResult::ccSecondDCWrong:
        return "ccSecondDCWrong";
    }
    return "?";
}

// Lets gtest print a row as its two quoted inputs and the expected result, so a failing parameter
// is readable rather than dumped as bytes.
void PrintTo(const CcCase& c, std::ostream* out) {
    *out << testing_support::Quoted(c.civil) << " " << testing_support::Quoted(c.letters) << " -> "
         << ResultName(c.result);
}

class CheckCCSays : public ::testing::TestWithParam<CcCase> {};

TEST_P(CheckCCSays, Outcome) {
    const CcCase& c = GetParam();
    EXPECT_EQ(CheckCC(c.civil, c.letters), c.result) << c.civil << " " << c.letters;
}

// Lower-case letters give the same result as upper case. A wrong first digit is reported before
// the second is looked at, so "4ZZ8" is ccFirstDCWrong even though its last character is also
// wrong. Changing either letter, as in "5ZY7" or "5YZ7", leaves the first digit right and is
// caught only by the second.
INSTANTIATE_TEST_SUITE_P(Table, CheckCCSays,
                         ::testing::Values(CcCase{"99990000", "5ZZ7", CCResult::ccValid},
                                           CcCase{"04521224", "4ZZ7", CCResult::ccValid},
                                           CcCase{"13326289", "8ZZ3", CCResult::ccValid},
                                           CcCase{"12945666", "7ZW2", CCResult::ccValid},
                                           CcCase{"99990000", "5zz7", CCResult::ccValid},
                                           CcCase{"12945666", "7zW2", CCResult::ccValid},
                                           CcCase{"99990000", "4ZZ7", CCResult::ccFirstDCWrong},
                                           CcCase{"99990000", "4ZZ8",
                                                  CCResult::ccFirstDCWrong}, // second not examined
                                           CcCase{"99990000", "5ZZ8", CCResult::ccSecondDCWrong},
                                           CcCase{"99990000", "5ZY7", CCResult::ccSecondDCWrong},
                                           CcCase{"99990000", "5YZ7", CCResult::ccSecondDCWrong}));

TEST(SumDC2CC, WorkedExample) {
    // 999900005 -> 37, plus Z (35) = 72, plus Z doubled (70 - 9 = 61) = 133.
    EXPECT_EQ(SumDC2CC("99990000", "5ZZ7"), 133);
    EXPECT_EQ(SumDC2CC("99990000", "5ZZ8"), 133); // the last character is not read
    // With all zeros only the letters count: A is 10 added once, and doubled it is 20, which is
    // over nine and so loses 9 to give 11, for 21 in all.
    EXPECT_EQ(SumDC2CC("00000000", "0AA0"), 10 + (20 - 9));
}

// Each malformed civil number or letter group must raise ConvertError, and the message quotes the
// offending part exactly as given, untrimmed, as with "9999 000". The cases cover a wrong length,
// a letter where a digit belongs, a digit where a letter belongs, a leading blank and an empty
// part.
TEST(CheckCC, MalformedPartsThrowNamingThePart) {
    struct Case {
        std::string civil;
        std::string letters;
        std::string bad;
    };
    for (const Case& c :
         {Case{"9999000", "5ZZ7", "9999000"}, Case{"999900000", "5ZZ7", "999900000"},
          Case{"9999 000", "5ZZ7", "9999 000"}, Case{"", "5ZZ7", ""},
          Case{"99990000", "5ZZ", "5ZZ"}, Case{"99990000", "5ZZ77", "5ZZ77"},
          Case{"99990000", "Z5Z7", "Z5Z7"}, Case{"99990000", "5Z17", "5Z17"},
          Case{"99990000", "5ZZZ", "5ZZZ"}, Case{"99990000", " ZZ7", " ZZ7"},
          Case{"99990000",
               "5\xc3\x87"
               "7",
               "5\xc3\x87"
               "7"},
          Case{"99990000", "", ""}}) {
        // Runs each case through both CheckCC and SumDC2CC, so a form that one of them accepts and
        // the other rejects fails here.
        for (bool sum : {false, true}) {
            try {
                if (sum)
                    SumDC2CC(c.civil, c.letters);
                else
                    CheckCC(c.civil, c.letters);
                // Reached only when nothing was thrown; an exception other than ConvertError is
                // not caught here and fails the test through gtest.
                ADD_FAILURE() << "no ConvertError for " << c.civil << " " << c.letters;
            } catch (const ConvertError& error) {
                EXPECT_EQ(std::string(error.what()),
                          "'" + c.bad + "' is not a valid integer value");
            }
        }
    }
}

// A CheckIBAN row: the country code with its two check digits, the rest of the account, and
// whether the pair must pass.
struct IbanCase {
    std::string country;
    std::string account;
    bool valid;
};

void PrintTo(const IbanCase& c, std::ostream* out) {
    *out << testing_support::Quoted(c.country) << " " << testing_support::Quoted(c.account)
         << " -> " << (c.valid ? "valid" : "invalid");
}

class CheckIBANSays : public ::testing::TestWithParam<IbanCase> {};

TEST_P(CheckIBANSays, Verdict) {
    const IbanCase& c = GetParam();
    EXPECT_EQ(CheckIBAN(c.country, c.account), c.valid) << c.country << " | " << c.account;
}

// Blanks around the account, single spaces between groups and a leading "IBAN" word in either case
// are accepted, and an empty country field works when the account carries the country itself.
// Dashes, dots, an inner tab, a doubled "IBAN" or the word between groups make the value invalid
// instead of being cleaned away.
INSTANTIATE_TEST_SUITE_P(Table, CheckIBANSays,
                         ::testing::Values(IbanCase{"ES91", "21000418450200051332", true},
                                           IbanCase{"BR08", "11703662000190000001001C1", true},
                                           IbanCase{"DE89", "370400440532013000", true},
                                           IbanCase{"FR14", "20041010050500013M02606", true},
                                           IbanCase{"ES91", "2100 0418 4502 0005 1332", true},
                                           IbanCase{"ES91", "   2100 0418 4502 0005 1332   ", true},
                                           IbanCase{"ES91", "\t2100 0418 4502 0005 1332\r\n", true},
                                           IbanCase{"ES91", "IBAN 2100 0418 4502 0005 1332", true},
                                           IbanCase{"ES91", "iban 2100 0418 4502 0005 1332", true},
                                           IbanCase{"fr14", "20041010050500013m02606", true},
                                           IbanCase{"", "ES91 2100 0418 4502 0005 1332", true},
                                           IbanCase{"ES92", "21000418450200051332", false},
                                           IbanCase{"ES91", "2100-0418-4502-0005-1332", false},
                                           IbanCase{"ES91", "2100.0418.4502.0005.1332", false},
                                           IbanCase{"ES91", "2100\t0418 4502 0005 1332",
                                                    false}, // inner tab
                                           IbanCase{"ES91", "21000418450200051332\xc3\xa9", false},
                                           IbanCase{"ES91", "IBANIBAN21000418450200051332", false},
                                           // The word is deleted only where people write it;
                                           // elsewhere its letters belong to the account.
                                           IbanCase{"TR05", "6863737HJ5USS2J62EIBAN", true},
                                           IbanCase{"", "TR05 6863 737H J5US S2J6 2EIB AN", true},
                                           IbanCase{"", "IBAN ES91 2100 0418 4502 0005 1332", true},
                                           IbanCase{"ES91", "2100 IBAN 0418 4502 0005 1332", false},
                                           IbanCase{"", "", false}, IbanCase{"E", "", false},
                                           IbanCase{"ES9", " ", false}));

// A Mod97IBAN row: the text as passed, already without spaces, and the remainder it must give.
struct ModCase {
    std::string text;
    int remainder;
};

void PrintTo(const ModCase& c, std::ostream* out) {
    *out << testing_support::Quoted(c.text) << " -> " << c.remainder;
}

class Mod97IBANGives : public ::testing::TestWithParam<ModCase> {};

TEST_P(Mod97IBANGives, Remainder) {
    EXPECT_EQ(Mod97IBAN(GetParam().text), GetParam().remainder) << GetParam().text;
}

// The first four characters move to the end and letters become 10 to 35, so
// "ES9121000418450200051332" is read as 21000418450200051332142891, which leaves 1. "IBAN" is
// dropped once, at the start or right after the first four characters, so "IBANES91IBAN..." keeps
// its second word and gives 88. Text shorter than four is not rotated, so "ZZZ" is read as 353535.
// A blank, a dash, empty text or "IBAN" alone gives 0.
INSTANTIATE_TEST_SUITE_P(
    Table, Mod97IBANGives,
    ::testing::Values(ModCase{"ES9121000418450200051332", 1},
                      ModCase{"ES9221000418450200051332", 2},
                      ModCase{"IBANES9121000418450200051332", 1},
                      ModCase{"ES91IBAN21000418450200051332", 1},
                      ModCase{"TR056863737HJ5USS2J62EIBAN", 1},
                      ModCase{"ES912100IBAN0418450200051332", 40},     // not deleted mid-text
                      ModCase{"IBANES91IBAN21000418450200051332", 88}, // only one word goes
                      ModCase{"IBANES9", 14289 % 97}, ModCase{"ES91IBAN", 142891 % 97},
                      ModCase{"es9121000418450200051332", 1},
                      ModCase{"ES91 21000418450200051332", 0}, // spaces are the caller's job
                      ModCase{"ES91-21000418450200051332", 0}, ModCase{"", 0}, ModCase{"IBAN", 0},
                      ModCase{"0", 0}, ModCase{"98", 1}, ModCase{"A", 10}, // shorter than four
                      ModCase{"ZZZ", 353535 % 97},
                      ModCase{"0000000000000000000000000000000000000000000000000097", 0},
                      ModCase{"1234"
                              "999999999",
                              76})); // 9999999991234 mod 97

TEST(Mod97IBAN, WorkedExamplePieces) {
    // 21000418450200051332142891: 210004184 -> 57, 575020005 -> 28, 281332142 -> 35,
    // 35891 -> 1. The same digits as one rotated text give the same remainder.
    EXPECT_EQ(Mod97IBAN("ES9121000418450200051332"), 1);
    // Putting the last four digits of the rotated form first means rotation rebuilds the same
    // 26-digit number, so the remainder must match the one above.
    EXPECT_EQ(Mod97IBAN("2891"
                        "2100041845020005133214"),
              1);
}

// A 200000-character run of nines checks that the remainder is reduced as the text is read and
// stays within 0 to 96 whatever the length.
TEST(Mod97IBAN, LongTextsStayInRange) {
    const std::string nines(200000, '9');
    const int r = Mod97IBAN(nines);
    EXPECT_GE(r, 0);
    EXPECT_LT(r, 97);
    // 10^k - 1 with k a multiple of 96 (the order of 10 modulo 97) leaves 0.
    EXPECT_EQ(Mod97IBAN(std::string(96 * 100, '9')), 0);
    // Upper- and lower-case letters must take the same values even over 100000 characters.
    EXPECT_EQ(Mod97IBAN(std::string(100000, 'Z')), Mod97IBAN(std::string(100000, 'z')));
}

} // namespace
