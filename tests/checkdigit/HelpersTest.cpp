// PadDigits, WeightedSumBI, LetterValue and the conversion error they share.
#include "checkdigit/checkdigit.h"
#include "support/PrintableText.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>

using namespace checkdigit;

namespace {

// A PadDigits row: the input text, the requested width and the expected zero-filled result.
struct PadCase {
    std::string text;
    int width;
    std::string expected;
};

void PrintTo(const PadCase& c, std::ostream* out) {
    *out << testing_support::Quoted(c.text) << " width " << c.width << " -> "
         << testing_support::Quoted(c.expected);
}

class PadDigitsRenders : public ::testing::TestWithParam<PadCase> {};

TEST_P(PadDigitsRenders, ZeroFilledToWidth) {
    const PadCase& c = GetParam();
    EXPECT_EQ(PadDigits(c.text, c.width), c.expected);
}

// The text is trimmed of blanks and control bytes, NULs included, read as a whole number and
// written back with zeros in front, so "000000000000000000042" loses its extra zeros and becomes
// "00000042". Numbers wider than the width, up to 2147483647, come back whole, and a width of zero
// or less adds no zeros.
INSTANTIATE_TEST_SUITE_P(
    Table, PadDigitsRenders,
    ::testing::Values(PadCase{"123456", 8, "00123456"}, PadCase{"12345678", 8, "12345678"},
                      PadCase{"1234567", 8, "01234567"}, PadCase{"1", 6, "000001"},
                      PadCase{"0", 8, "00000000"}, PadCase{"  123456  ", 8, "00123456"},
                      PadCase{"\t\r\n12\x01", 6, "000012"},
                      PadCase{std::string("\0\0 7", 4), 3, "007"},
                      PadCase{"000000000000000000042", 8, "00000042"},
                      PadCase{"123456789", 8, "123456789"}, PadCase{"2147483647", 8, "2147483647"},
                      PadCase{"42", 0, "42"}, PadCase{"42", -5, "42"},
                      PadCase{"5", MaxPadWidth, std::string(MaxPadWidth - 1, '0') + "5"}));

struct RejectCase {
    std::string text;
    std::string message;
};

void PrintTo(const RejectCase& c, std::ostream* out) {
    *out << testing_support::Quoted(c.text);
}

class PadDigitsRejects : public ::testing::TestWithParam<RejectCase> {};

// The message quotes the text after trimming, so "  12 34  " is reported as '12 34' and a text of
// blanks as ''.
TEST_P(PadDigitsRejects, ThrowsConvertErrorNamingTrimmedText) {
    const RejectCase& c = GetParam();
    try {
        PadDigits(c.text, 8);
        FAIL() << "no ConvertError for '" << c.text << "'";
    } catch (const ConvertError& error) {
        EXPECT_STREQ(error.what(), c.message.c_str());
    }
}

// Signs, hexadecimal forms, letters, an inner blank and anything above 2147483647 are all refused.
INSTANTIATE_TEST_SUITE_P(
    Table, PadDigitsRejects,
    ::testing::Values(RejectCase{"12 34", "'12 34' is not a valid integer value"},
                      RejectCase{"  12 34  ", "'12 34' is not a valid integer value"},
                      RejectCase{"", "'' is not a valid integer value"},
                      RejectCase{"        ", "'' is not a valid integer value"},
                      RejectCase{"-5", "'-5' is not a valid integer value"},
                      RejectCase{"+5", "'+5' is not a valid integer value"},
                      RejectCase{"$1F", "'$1F' is not a valid integer value"},
                      RejectCase{"0x1F", "'0x1F' is not a valid integer value"},
                      RejectCase{"12a", "'12a' is not a valid integer value"},
                      RejectCase{"2147483648", "'2147483648' is not a valid integer value"},
                      RejectCase{"99999999999999999999999",
                                 "'99999999999999999999999' is not a valid integer value"},
                      RejectCase{"1\xc2\xa0"
                                 "2",
                                 "'1\xc2\xa0"
                                 "2' is not a valid integer value"},
                      RejectCase{"\xef\xbc\x91", "'\xef\xbc\x91' is not a valid integer value"}));

// A width above MaxPadWidth throws std::out_of_range, not ConvertError, which keeps a bad call
// apart from bad input text.
TEST(PadDigits, WidthAboveLimitIsAProgrammingError) {
    EXPECT_THROW(PadDigits("1", MaxPadWidth + 1), std::out_of_range);
}

// ConvertError can be caught as std::runtime_error, and its what() text is the same quoted message
// that the conversion functions produce.
TEST(ConvertError, IsARuntimeErrorWithThePlatformText) {
    const ConvertError error("1 2");
    const std::runtime_error& base = error;
    EXPECT_STREQ(base.what(), "'1 2' is not a valid integer value");
}

struct SumCase {
    std::string digits;
    int sum;
};

void PrintTo(const SumCase& c, std::ostream* out) {
    *out << testing_support::Quoted(c.digits) << " -> " << c.sum;
}

class WeightedSumBIAdds : public ::testing::TestWithParam<SumCase> {};

// Weights 2 to 9 go to the eight digits from the left: "12345678" gives 1·2+2·3+…+8·9 = 240,
// "10000000" gives 2 and "00000001" gives 9.
TEST_P(WeightedSumBIAdds, WeightsTwoToNineFromTheLeft) {
    EXPECT_EQ(WeightedSumBI(GetParam().digits), GetParam().sum);
}

INSTANTIATE_TEST_SUITE_P(Table, WeightedSumBIAdds,
                         ::testing::Values(SumCase{"12345678", 240}, SumCase{"00123456", 154},
                                           SumCase{"10000007", 65}, SumCase{"10000000", 2},
                                           SumCase{"00000001", 9}, SumCase{"00000000", 0},
                                           SumCase{"99999999", 396}, SumCase{"12345671", 177},
                                           SumCase{"01234567", 196}, SumCase{"99990000", 126}));

// Only exactly eight ASCII digits are accepted: a shorter number is not padded, and blanks, signs
// and high bytes all raise ConvertError.
TEST(WeightedSumBI, RejectsAnythingButEightDigits) {
    for (const std::string bad : {"", "1234567", "123456789", "1234567a", " 1234567", "1234 678",
                                  "\xff\xff\xff\xff\xff\xff\xff\xff", "-1234567"}) {
        EXPECT_THROW(WeightedSumBI(bad), ConvertError) << "'" << bad << "'";
    }
}

// Each letter maps to its place in the alphabet plus ten, so A is 10 and Z is 35, and lower case
// matches upper.
TEST(LetterValue, CountsTenToThirtyFiveInEitherCase) {
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        EXPECT_EQ(LetterValue(letter), letter - 'A' + 10) << letter;
        const char lower = static_cast<char>(letter - 'A' + 'a');
        EXPECT_EQ(LetterValue(lower), letter - 'A' + 10) << lower;
    }
}

TEST(LetterValue, EverythingElseIsMinusOne) {
    int letters = 0;
    // Walks every value a char can hold, negative ones included, so high bytes must also give -1.
    for (int code = -128; code <= 127; ++code) {
        const char c = static_cast<char>(code);
        const bool isAsciiLetter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (isAsciiLetter) {
            ++letters;
            continue;
        }
        EXPECT_EQ(LetterValue(c), -1) << "code " << code;
    }
    // Confirms that the loop skipped exactly the 52 ASCII letters, so no other value escaped the
    // -1 check.
    EXPECT_EQ(letters, 52);
}

} // namespace
