// Each identifier's description judges values as they are written and as a paste cleans them,
// names the right check digit of a wrong one and says why a value has the wrong shape.
#include "checkdigit/Identifier.h"
#include "checkdigit/PastedText.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using checkdigit::FindIdentifier;
using checkdigit::Identifier;

namespace {

// A row of the check table: a test name, the identifier type looked up by name, the value as
// typed, the expected verdict word, and the expected reason text, which is empty for a valid
// value.
struct VerdictCase {
    const char* name;
    const char* type;
    std::string value;
    std::string verdict;
    std::string reason;
};

void PrintTo(const VerdictCase& c, std::ostream* out) {
    *out << c.name;
}

class IdentifierVerdicts : public ::testing::TestWithParam<VerdictCase> {};

// Looks the type up, judges the value and compares the verdict word and reason that VerdictWord
// and VerdictReason derive from the judgement; an unknown type stops the row.
TEST_P(IdentifierVerdicts, VerdictAndReason) {
    const VerdictCase& c = GetParam();
    const Identifier* identifier = FindIdentifier(c.type);
    ASSERT_NE(identifier, nullptr);
    const checkdigit::Judgement judgement = identifier->check(c.value);
    EXPECT_EQ(checkdigit::VerdictWord(judgement.verdict), c.verdict);
    EXPECT_EQ(checkdigit::VerdictReason(*identifier, judgement), c.reason);
}

// Shared by the table test and the cleaned-value test below, so a row added here is checked both
// ways. For CC and IBAN, lengths and positions count the value with blanks removed: "9999000 5ZZ7"
// is 11 characters, and in "99990000 55Z7" the misplaced digit is at 10. The NIF reason for "1234
// 56789" points at the blank itself, at position 5. BI accepts any run of blanks between the
// number and its digit.
const std::vector<VerdictCase> Cases{
    VerdictCase{"NifValid", "nif", "123456789", "válido", ""},
    VerdictCase{"NifLeadingZero", "nif", "012345679", "válido", ""},
    VerdictCase{"NifWrongDigit", "nif", "123456780", "inválido",
                "dígito de controlo errado: esperado 9"},
    VerdictCase{"NifShort", "nif", "12345678", "formato inválido",
                "comprimento errado (8 caracteres): o NIF tem 9 dígitos"},
    VerdictCase{"NifLetterO", "nif", "12345678O", "formato inválido",
                "letra onde deve estar um dígito (posição 9)"},
    VerdictCase{"NifInnerBlank", "nif", "1234 56789", "formato inválido",
                "carácter que não é letra nem dígito (posição 5)"},
    VerdictCase{"NifEmpty", "nif", "  ", "formato inválido", "valor vazio"},
    VerdictCase{"BiTogether", "bi", "123456789", "válido", ""},
    VerdictCase{"BiApart", "bi", "10000007   0", "válido", ""},
    VerdictCase{"BiWrong", "bi", "12345678 8", "inválido", "dígito de controlo errado: esperado 9"},
    VerdictCase{"BiTooLong", "bi", "1234567890", "formato inválido",
                "comprimento errado (10 caracteres): esperado o número (1 a 8 dígitos) e o "
                "dígito de controlo"},
    VerdictCase{"NissValid", "niss", "12345678902", "válido", ""},
    VerdictCase{"NissWrong", "niss", "12345678903", "inválido",
                "dígito de controlo errado: esperado 2"},
    VerdictCase{"NuipcDotted", "nuipc", "123456/23.2", "válido", ""},
    VerdictCase{"NuipcWrong", "nuipc", "123456/23.3", "inválido",
                "dígito de controlo errado: esperado 2"},
    VerdictCase{"NuipcUndotted", "nuipc", "5/103", "válido", ""},
    VerdictCase{"NuipcYear51", "nuipc", "123456/51.0", "formato inválido",
                "só são tratados os anos 2000 a 2050"},
    VerdictCase{"NuipcNoSlash", "nuipc", "123456-23", "formato inválido",
                "formato esperado: 123456/23.2"},
    VerdictCase{"CcValid", "cc", "99990000 5ZZ7", "válido", ""},
    VerdictCase{"CcLowerCase", "cc", "12945666 7zw2", "válido", ""},
    VerdictCase{"CcFirstWrong", "cc", "99990000 4ZZ7", "inválido",
                "1.º dígito de controlo errado: esperado 5"},
    VerdictCase{"CcSecondWrong", "cc", "99990000 5ZZ8", "inválido",
                "2.º dígito de controlo errado: esperado 7"},
    VerdictCase{"CcDigitForLetter", "cc", "99990000 55Z7", "formato inválido",
                "dígito onde deve estar uma letra (posição 10)"},
    VerdictCase{"CcShort", "cc", "9999000 5ZZ7", "formato inválido",
                "comprimento errado (11 caracteres): formato esperado: 99999999 9XX9"},
    VerdictCase{"IbanValid", "iban", "PT50 0002 0123 1234 5678 9015 4", "válido", ""},
    VerdictCase{"IbanWordAndCase", "iban", "es91 IBAN 2100 0418 4502 0005 1332", "válido", ""},
    VerdictCase{"IbanWrongDigits", "iban", "ES92 2100 0418 4502 0005 1332", "inválido",
                "dígitos de controlo errados: esperados 91"},
    VerdictCase{"IbanSmallExpected", "iban", "GB00 WEST 1234 5698 7654 32", "inválido",
                "dígitos de controlo errados: esperados 82"},
    VerdictCase{"IbanCountryDigit", "iban", "1S91 2100 0418 4502 0005 1332", "formato inválido",
                "dígito onde deve estar uma letra (posição 1)"},
    VerdictCase{"IbanTooShort", "iban", "ES91 2100", "formato inválido",
                "comprimento errado (8 caracteres): o IBAN tem o código do país, 2 dígitos "
                "de controlo e a conta (15 a 34 caracteres)"}};

// Names each generated test after its row, so a failure reports the case, such as CcSecondWrong,
// instead of an index.
INSTANTIATE_TEST_SUITE_P(Table, IdentifierVerdicts, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<VerdictCase>& param) {
                             return std::string(param.param.name);
                         });

// A value pasted from a spreadsheet gets the verdict of its written form once cleaned (cleaning
// may repair a malformed shape, so only well-shaped values are compared).
TEST(Identifiers, CleanedValuesJudgedAlike) {
    for (const VerdictCase& c : Cases) {
        // Malformed rows are skipped because cleaning can turn a bad shape into a good one, which
        // would change the expected verdict.
        if (c.verdict == "formato inválido")
            continue;
        SCOPED_TRACE(c.name);
        const Identifier* identifier = FindIdentifier(c.type);
        ASSERT_NE(identifier, nullptr);
        // Only the verdict word is compared; the reason given for a cleaned value is not checked.
        const checkdigit::Judgement judgement =
            identifier->check(checkdigit::CleanPastedNumber(c.value));
        EXPECT_EQ(checkdigit::VerdictWord(judgement.verdict), c.verdict);
    }
}

// Every registered identifier must be found by its name, map back from its type to the very same
// object, and pass its own example value.
TEST(Identifiers, EveryTypeFoundByItsNameAndCalculationsAgreeWithChecks) {
    for (const Identifier& identifier : checkdigit::Identifiers()) {
        EXPECT_EQ(FindIdentifier(identifier.name), &identifier);
        EXPECT_EQ(&checkdigit::IdentifierOf(identifier.type), &identifier);
        EXPECT_EQ(identifier.check(identifier.example).verdict, checkdigit::Verdict::valid)
            << identifier.name;
    }
    // An unknown name gives nullptr rather than throwing.
    EXPECT_EQ(FindIdentifier("passport"), nullptr);
    EXPECT_EQ(FindIdentifier("nif")->calculate("12345678").digit, 9);
    EXPECT_EQ(FindIdentifier("nuipc")->calculate("123456/23").digit, 2);
    // calculate is empty for CC, so it has to be checked before it is called; NIF and NUIPC work
    // out the digit that a value lacks.
    EXPECT_EQ(FindIdentifier("cc")->calculate, nullptr);
}

// ValueParts cuts a whole value into the fields a page shows. CC letters are raised to upper case,
// the IBAN loses its word and spaces, NIF dots are dropped, and the NISS digit is split from its
// ten-digit number. A value that does not fit, like an eight-digit NIF, gives no fields.
TEST(Identifiers, ValuesSplitIntoTheirPagesFields) {
    using Parts = std::vector<std::string>;
    const struct {
        const char* type;
        const char* value;
        Parts parts;
    } cases[] = {
        {"bi", "12345678 9", {"12345678", "9"}},
        {"cc", "99990000 5zz7", {"99990000", "5ZZ7"}},
        {"iban", "ES91 IBAN 2100 0418 4502 0005 1332", {"ES91", "21000418450200051332"}},
        {"nif", "123.456.789", {"123456789"}},
        {"niss", "12345678903", {"1234567890", "3"}},
        {"nuipc", "123456/23.2", {"123456", "23", "2"}},
        {"nif", "12345678", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(checkdigit::ValueParts(*FindIdentifier(c.type), c.value), c.parts);
    }
}

} // namespace
