// Values as people paste them from e-mails and spreadsheets, cleaned to what the fields take.
#include "checkdigit/PastedText.h"
#include "checkdigit/checkdigit.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using checkdigit::CleanPastedNumber;

namespace {

// The name becomes the test's own name through the generator below, so it must be unique and made
// only of letters, digits and underscores.
struct PasteCase {
    const char* name;
    std::string pasted;
    std::string cleaned;
};

// Prints only the name, because the pasted texts hold raw bytes that would show badly in a failure
// message.
void PrintTo(const PasteCase& c, std::ostream* out) {
    *out << c.name;
}

class CleanPastedNumberTable : public ::testing::TestWithParam<PasteCase> {};

TEST_P(CleanPastedNumberTable, KeepsOnlyWhatTheNumberIsMadeOf) {
    EXPECT_EQ(CleanPastedNumber(GetParam().pasted), GetParam().cleaned);
}

// Blanks, tabs, line ends, dots, dashes and the named spaces and dashes are dropped, and letters
// are upper-cased. The NUIPC slash and bytes the cleaner does not recognise are kept. The word
// IBAN is dropped as a label at the start or right after the country group, but kept further
// inside the account.
INSTANTIATE_TEST_SUITE_P(
    Table, CleanPastedNumberTable,
    ::testing::Values(
        PasteCase{"IbanInGroups", "PT50 0002 0123 1234 5678 9015 4", "PT50000201231234567890154"},
        PasteCase{"IbanCompact", "PT50000201231234567890154", "PT50000201231234567890154"},
        PasteCase{"IbanLowerCase", "pt50 0002 0123 1234 5678 9015 4", "PT50000201231234567890154"},
        PasteCase{"WordIbanAfterCountry", "ES91 IBAN 2100 0418 4502 0005 1332",
                  "ES9121000418450200051332"},
        PasteCase{"WordIbanFirst", "IBAN: PT50 0002 0123 1234 5678 9015 4",
                  "PT50000201231234567890154"},
        PasteCase{"LettersIbanInsideAccountKept", "GB82 WEST IBAN 0000", "GB82WESTIBAN0000"},
        PasteCase{"NifInGroups", "123 456 789", "123456789"},
        PasteCase{"NifWithDots", "123.456.789", "123456789"},
        PasteCase{"NifWithDashes", "123-456-789", "123456789"},
        PasteCase{"CcWithBlanks", "12945666 7 zw2", "129456667ZW2"},
        PasteCase{"NoBreakAndThinSpaces",
                  "123\xC2\xA0"
                  "456\xE2\x80\x89"
                  "789",
                  "123456789"},
        PasteCase{"EnDashAndMinusSign",
                  "12\xE2\x80\x93"
                  "34\xE2\x88\x92"
                  "5",
                  "12345"},
        PasteCase{"TabsAndLineEnds", "\t 11 222 333 444\r\n", "11222333444"},
        PasteCase{"NuipcKeepsSlash", "123456/23.4", "123456/234"},
        PasteCase{"ForeignBytesKept",
                  "12\xC3\xA9"
                  "3",
                  "12\xC3\xA9"
                  "3"},
        PasteCase{"Empty", "", ""}, PasteCase{"OnlySeparators", " -. \xC2\xA0", ""}),
    [](const ::testing::TestParamInfo<PasteCase>& pasteCase) {
        // Uses the row's name as the suffix of the test name.
        return std::string(pasteCase.param.name);
    });

// After cleaning, the first four characters are the country and check digits that CheckIBAN takes
// separately from the rest, so a cleaned valid IBAN must still pass.
TEST(CleanPastedNumber, CleanedIbanPassesTheCheck) {
    const std::string iban = CleanPastedNumber("PT50 0002 0123 1234 5678 9015 4");
    EXPECT_TRUE(checkdigit::CheckIBAN(iban.substr(0, 4), iban.substr(4)));
}

// A multi-byte sequence cut short at the end of the text is copied unchanged. Looking ahead for
// its missing bytes would read past the string.
TEST(CleanPastedNumber, TruncatedUtf8AtTheEndIsKeptNotOverread) {
    EXPECT_EQ(CleanPastedNumber("12\xE2\x80"), "12\xE2\x80");
    EXPECT_EQ(CleanPastedNumber("12\xC2"), "12\xC2");
}

} // namespace
