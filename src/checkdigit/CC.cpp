/*
 * Checks the shape of a CC number, eight digits then a digit, two letters and a digit, before the
 * inline checksum in CCRule.h runs on it; a part of the wrong shape throws ConvertError carrying
 * that part.
 */
#include "checkdigit/CCRule.h"
#include "checkdigit/DigitText.h"
#include "checkdigit/checkdigit.h"

namespace checkdigit {

namespace {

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

// The shape comes first: the shaped sum indexes CCDoubled by character value, so a non-digit would
// fall outside it.
int SumDC2CC(std::string_view civil8, std::string_view letters4) {
    RequireCCShape(civil8, letters4);
    return detail::SumDC2CCOfShaped(civil8, letters4);
}

CCResult CheckCC(std::string_view civil8, std::string_view letters4) {
    RequireCCShape(civil8, letters4);
    return detail::CheckCCOfShaped(civil8, letters4);
}

} // namespace checkdigit
