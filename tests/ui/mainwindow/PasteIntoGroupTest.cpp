// Where a pasted number goes among the fields of a page's group, with the program's own
// masks and numbers written the way people write them in e-mails.
#include "ui/PasteIntoGroup.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

// Builds one paste field from an edit-mask string, with takesRest passed unchanged to FieldOfMask.
// In the groups below it is set on the first field of BI, CC, NISS and NUIPC, and on the IBAN free
// field.
PasteField Mask(const char* mask, bool takesRest = false) {
    return FieldOfMask(EditMask(QString::fromLatin1(mask)), takesRest);
}

// Returns a page group's fields in the order that a case's target and first index them. For
// example, IBAN field 0 is the LL99 country mask and field 1 is a free field of 30 characters. NIF
// takes nine digits where NIFCalc takes eight, which is why the same spaced NIF is refused by
// NIFCalc. An unknown name gives an empty group.
std::vector<PasteField> Group(const std::string& name) {
    if (name == "BI")
        return {Mask("!99999999;1;_", true), Mask("!9;1;_")};
    if (name == "CC")
        return {Mask("!99999999;1;_", true), Mask("!9LL9;0;_")};
    if (name == "IBAN")
        return {Mask("!LL99;1;_"), FreeField(30, true)};
    if (name == "NIF")
        return {Mask("!999999999;1;_")};
    if (name == "NIFCalc")
        return {Mask("!99999999;1;_")};
    if (name == "NISS")
        return {Mask("!9999999999;1;_", true), Mask("!9;1;_")};
    if (name == "NUIPC")
        return {Mask("!999999;1;_", true), Mask("!99;1;_"), Mask("!9;1;_")};
    return {};
}

// One paste: the group, the index of the field pasted into, the raw clipboard text, and the
// expected start field and contents.
struct PasteCase {
    const char* name;
    const char* group;
    int target;
    const char* pasted;
    int first;         // -1: refused
    const char* parts; // the parts joined with '|'
};

// Lets gtest name a failing case by its name alone instead of dumping the struct's bytes.
void PrintTo(const PasteCase& c, std::ostream* os) {
    *os << c.name;
}

} // namespace

class PasteIntoGroup : public testing::TestWithParam<PasteCase> {};

TEST_P(PasteIntoGroup, FillsTheGroupOrRefuses) {
    const PasteCase& c = GetParam();
    // The pasted text goes through CleanPastedText before FillGroup sees it. So the cases hold
    // clipboard text as people write it, with spaces, dots, dashes, lower case and a no-break
    // space.
    const PasteFill fill =
        FillGroup(Group(c.group), c.target, CleanPastedText(QString::fromUtf8(c.pasted)));
    if (c.first < 0) {
        // The parts are printed only when a refused case unexpectedly fits, to show where the text
        // went.
        EXPECT_FALSE(fill.fits()) << fill.parts.join(QLatin1Char('|')).toStdString();
        return;
    }
    // ASSERT rather than EXPECT, so first and parts are never compared on a fill that does not
    // fit.
    ASSERT_TRUE(fill.fits());
    EXPECT_EQ(fill.first, c.first);
    EXPECT_EQ(fill.parts.join(QLatin1Char('|')).toStdString(), c.parts);
}

// Worked case: "PT50 0002 0123 1234 5678 9015 4" pasted into field 0 puts PT50 in the country mask
// and the remaining 21 digits in the free field. Pasted into field 1, a text starting with a
// country part still moves first back to 0, while "NWBK…" stays in field 1. The too-long IBAN
// carries 31 digits after PT50, one more than the free field's 30, so it is refused. NISS splits
// eleven digits 10|1, and twelve digits fit nowhere. The last lambda names each instance after its
// case.
INSTANTIATE_TEST_SUITE_P(
    Pages, PasteIntoGroup,
    testing::Values(PasteCase{"IbanSpacedIntoCountry", "IBAN", 0, "PT50 0002 0123 1234 5678 9015 4",
                              0, "PT50|000201231234567890154"},
                    PasteCase{"IbanCompactIntoCountry", "IBAN", 0, "PT50000201231234567890154", 0,
                              "PT50|000201231234567890154"},
                    PasteCase{"IbanCompactIntoAccount", "IBAN", 1, "PT50000201231234567890154", 0,
                              "PT50|000201231234567890154"},
                    PasteCase{"IbanLowerCaseWithWord", "IBAN", 1,
                              "es91 iban 2100 0418 4502 0005 1332", 0, "ES91|21000418450200051332"},
                    PasteCase{"IbanWordAfterCountry", "IBAN", 0,
                              "ES91 IBAN 2100-0418-4502-0005-1332", 0, "ES91|21000418450200051332"},
                    PasteCase{"AccountAloneStaysInAccount", "IBAN", 1, "2100 0418 4502 0005 1332",
                              1, "21000418450200051332"},
                    PasteCase{"AccountStartingWithLettersStays", "IBAN", 1,
                              "NWBK 6016 1331 9268 19", 1, "NWBK60161331926819"},
                    PasteCase{"CountryPartAlone", "IBAN", 0, "pt50", 0, "PT50"},
                    PasteCase{"IbanTooLongIsRefused", "IBAN", 0,
                              "PT50 0002 0123 1234 5678 9015 4123 4567 890", -1, ""},
                    PasteCase{"NifSpaced", "NIF", 0, "123 456 789", 0, "123456789"},
                    PasteCase{"NifDotted", "NIF", 0, "123.456.789", 0, "123456789"},
                    PasteCase{"NifTooLongForCalcIsRefused", "NIFCalc", 0, "123 456 789", -1, ""},
                    PasteCase{"NifWithLetterIsRefused", "NIF", 0, "12345678A", -1, ""},
                    PasteCase{"CcSpacedIntoNumber", "CC", 0, "12945666 7 ZW2", 0, "12945666|7ZW2"},
                    PasteCase{"CcLowerCaseDashed", "CC", 0, "12945666-7-zw2", 0, "12945666|7ZW2"},
                    PasteCase{"CcWholeIntoLetters", "CC", 1, "12945666 7ZW2", 0, "12945666|7ZW2"},
                    PasteCase{"CcLettersAlone", "CC", 1, "7zw2", 1, "7ZW2"},
                    PasteCase{"CcNumberAlone", "CC", 0, "12945666", 0, "12945666"},
                    PasteCase{"NissElevenDigits", "NISS", 0, "12345678901", 0, "1234567890|1"},
                    PasteCase{"NissSpaced", "NISS", 0, "1 2345 6789 01", 0, "1234567890|1"},
                    PasteCase{"NissTenDigitsStay", "NISS", 0, "1234567890", 0, "1234567890"},
                    PasteCase{"NissTwelveDigitsRefused", "NISS", 0, "123456789012", -1, ""},
                    PasteCase{"BiNumberWithDc", "BI", 0, "12345678 9", 0, "12345678|9"},
                    PasteCase{"BiShortNumberStays", "BI", 0, "1234567", 0, "1234567"},
                    PasteCase{"BiDcAlone", "BI", 1, "5", 1, "5"},
                    PasteCase{"NuipcNumberYearDc", "NUIPC", 0, "123456 24 7", 0, "123456|24|7"},
                    PasteCase{"NuipcYearAndDcFromYear", "NUIPC", 1, "24 7", 1, "24|7"},
                    PasteCase{"OnlyBlanksPasteNothing", "NIF", 0, " \xC2\xA0 ", -1, ""}),
    [](const testing::TestParamInfo<PasteCase>& param) { return std::string(param.param.name); });
