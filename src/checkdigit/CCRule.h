// The CC checksum on a number whose shape is already known to be right: the CC page's
// engine functions check the shape and call these, and so does the CC description, which
// checks the shape once itself. Inline, since a list of a million CC numbers spends most of
// its time here.
#pragma once

#include "checkdigit/DigitText.h"
#include "checkdigit/checkdigit.h"

#include <array>
#include <string_view>

namespace checkdigit::detail {

// Doubled and brought back under 10 by subtracting 9, as the CC checksum does for every other
// character; indexed by the character's value (digits 0-9, letters 10-35).
inline constexpr std::array<int, 36> CCDoubled = [] {
    std::array<int, 36> doubled{};
    for (int value = 0; value < 36; ++value) {
        const int twice = value * 2;
        doubled[static_cast<std::size_t>(value)] = twice > 9 ? twice - 9 : twice;
    }
    return doubled;
}();

// An ASCII letter's value (A or a = 10 ... Z or z = 35); the caller knows it is a letter.
constexpr int ShapedLetterValue(char letter) {
    return (letter | 0x20) - 'a' + 10;
}

// `civil8` eight ASCII digits.
constexpr int FirstDCOfShaped(std::string_view civil8) {
    int sum = 0;
    for (std::size_t i = 0; i < 8; ++i)
        sum += DigitValue(civil8[i]) * static_cast<int>(i + 2); // as WeightedSumBI
    return Mod11Digit(sum);
}

// `civil8` eight ASCII digits, `letters4` a digit, two ASCII letters and a digit.
constexpr int SumDC2CCOfShaped(std::string_view civil8, std::string_view letters4) {
    // Positions 1..9 of d1..d8 c: odd positions doubled, even ones as they are.
    int sum = 0;
    for (std::size_t i = 0; i < 8; i += 2) {
        sum += CCDoubled[static_cast<std::size_t>(DigitValue(civil8[i]))];
        sum += DigitValue(civil8[i + 1]);
    }
    sum += CCDoubled[static_cast<std::size_t>(DigitValue(letters4[0]))];
    sum += ShapedLetterValue(letters4[1]);
    sum += CCDoubled[static_cast<std::size_t>(ShapedLetterValue(letters4[2]))];
    return sum;
}

constexpr CCResult CheckCCOfShaped(std::string_view civil8, std::string_view letters4) {
    if (DigitValue(letters4[0]) != FirstDCOfShaped(civil8))
        return CCResult::ccFirstDCWrong;
    if ((SumDC2CCOfShaped(civil8, letters4) + DigitValue(letters4[3])) % 10 != 0)
        return CCResult::ccSecondDCWrong;
    return CCResult::ccValid;
}

} // namespace checkdigit::detail
