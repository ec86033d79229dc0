// Input no page would pass: every function answers as documented (ConvertError, false
// or 0) and never reads outside its text. Run under the sanitizers to make "never"
// visible.
#include "checkdigit/checkdigit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace checkdigit;

namespace {

std::vector<std::string> MalformedTexts() {
    return {
        "",
        std::string(1 << 20, '7'), // far too long, and too big for an int
        std::string(100000, ' '),  // blanks only
        "\x80\x81\xfe\xff",        // stray high bytes
        std::string("1234\0"
                    "678",
                    8),                         // NUL inside
        "\xef\xbc\x91\xef\xbc\x92\xef\xbc\x93", // full-width digits
        "\xd9\xa1\xd9\xa2\xd9\xa3\xd9\xa4",     // Arabic-Indic digits
        "1\xc2\xa0"
        "2345678",          // no-break space between digits
        "12345678\xcc\x81", // a combining accent after the digits
        "-12345678",
        "1e7",
    };
}

TEST(BadInput, FixedShapeFunctionsThrowConvertError) {
    for (const std::string& text : MalformedTexts()) {
        SCOPED_TRACE(::testing::Message() << "input of " << text.size() << " bytes");
        EXPECT_THROW(CalcDCBI(text), ConvertError);
        EXPECT_THROW(WeightedSumBI(text), ConvertError);
        EXPECT_THROW(CalcDCNIF(text), ConvertError);
        EXPECT_THROW(CalcDCNISS(text), ConvertError);
        EXPECT_THROW(CalcDCNUIPC(text, "23"), ConvertError);
        EXPECT_THROW(CalcDCNUIPC("123456", text), ConvertError);
        EXPECT_THROW(CheckCC(text, "5ZZ7"), ConvertError);
        EXPECT_THROW(CheckCC("99990000", text), ConvertError);
        EXPECT_THROW(SumDC2CC(text, "5ZZ7"), ConvertError);
    }
}

TEST(BadInput, PredicatesSayNotValid) {
    for (const std::string& text : MalformedTexts()) {
        SCOPED_TRACE(::testing::Message() << "input of " << text.size() << " bytes");
        EXPECT_FALSE(CheckNIF(text));
        EXPECT_FALSE(CheckIBAN(text, ""));
        EXPECT_FALSE(CheckIBAN("ES91", text));
        const int remainder = Mod97IBAN(text);
        EXPECT_GE(remainder, 0);
        EXPECT_LT(remainder, 97);
    }
}

// Every byte value put in the middle of a valid number: only a digit can keep a
// result; anything else is refused in the documented way.
TEST(BadInput, EveryByteInsideANumber) {
    for (int code = 0; code < 256; ++code) {
        const char byte = static_cast<char>(code);
        const bool digit = byte >= '0' && byte <= '9';
        const bool alnum = digit || LetterValue(byte) >= 0;
        SCOPED_TRACE(::testing::Message() << "byte " << code);

        std::string bi = "12345678";
        bi[3] = byte;
        if (digit) {
            EXPECT_NO_THROW(CalcDCBI(bi));
        } else {
            EXPECT_THROW(CalcDCBI(bi), ConvertError);
        }

        std::string nif = "123456789";
        nif[4] = byte;
        if (!digit) {
            EXPECT_FALSE(CheckNIF(nif));
        }

        std::string niss = "1234567890";
        niss[5] = byte;
        if (!digit) {
            EXPECT_THROW(CalcDCNISS(niss), ConvertError);
        }

        std::string iban = "ES9121000418450200051332";
        iban[10] = byte;
        if (!alnum) {
            EXPECT_EQ(Mod97IBAN(iban), 0);
        }
        if (!alnum && byte != ' ') {
            EXPECT_FALSE(CheckIBAN("ES91", iban.substr(4)));
        }
    }
}

// A blank is the one character the BI-family conversion forgives, and only at the ends.
TEST(BadInput, BlanksOnlyCountAtTheEnds) {
    for (int code = 0; code <= ' '; ++code) {
        const char blank = static_cast<char>(code);
        EXPECT_EQ(CalcDCBI(std::string(1, blank) + "12345678" + blank), 9) << code;
        EXPECT_THROW(CalcDCBI(std::string("1234") + blank + "5678"), ConvertError) << code;
    }
}

} // namespace
