#include "checkdigit/CCRule.h"
#include "checkdigit/DigitText.h"
#include "checkdigit/checkdigit.h"

namespace checkdigit {

namespace {

// Doubled and brought back under 10 by subtracting 9, as the CC checksum does for
// every other character.
constexpr int Doubled(int value) {
    const int twice = value * 2;
    return twice > 9 ? twice - 9 : twice;
}

bool IsLetter(char c) {
    return LetterValue(c) >= 0;
}

void RequireCCShape(std::string_view civil8, std::string_view letters4) {
    if (!detail::IsDigitString(civil8, 8))
        throw ConvertError(civil8);
    if (letters4.size() != 4 || !detail::IsDigit(letters4[0]) || !IsLetter(letters4[1]) ||
        !IsLetter(letters4[2]) || !detail::IsDigit(letters4[3]))
        throw ConvertError(letters4);
}

} // namespace

namespace detail {

int FirstDCOfShaped(std::string_view civil8) {
    int sum = 0;
    for (std::size_t i = 0; i < 8; ++i)
        sum += DigitValue(civil8[i]) * static_cast<int>(i + 2); // as WeightedSumBI
    return Mod11Digit(sum);
}

int SumDC2CCOfShaped(std::string_view civil8, std::string_view letters4) {
    int sum = 0;
    // Positions 1..9 of d1..d8 c: odd positions doubled, even ones as they are.
    for (std::size_t i = 0; i < 9; ++i) {
        const int digit = DigitValue(i < 8 ? civil8[i] : letters4[0]);
        sum += (i % 2 == 0) ? Doubled(digit) : digit;
    }
    sum += LetterValue(letters4[1]);
    sum += Doubled(LetterValue(letters4[2]));
    return sum;
}

CCResult CheckCCOfShaped(std::string_view civil8, std::string_view letters4) {
    if (DigitValue(letters4[0]) != FirstDCOfShaped(civil8))
        return CCResult::ccFirstDCWrong;
    if ((SumDC2CCOfShaped(civil8, letters4) + DigitValue(letters4[3])) % 10 != 0)
        return CCResult::ccSecondDCWrong;
    return CCResult::ccValid;
}

} // namespace detail

int SumDC2CC(std::string_view civil8, std::string_view letters4) {
    RequireCCShape(civil8, letters4);
    return detail::SumDC2CCOfShaped(civil8, letters4);
}

CCResult CheckCC(std::string_view civil8, std::string_view letters4) {
    RequireCCShape(civil8, letters4);
    return detail::CheckCCOfShaped(civil8, letters4);
}

} // namespace checkdigit
