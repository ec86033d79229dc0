/*
 * Gives the BI check digit of a field's text, padded to eight digits; a weighted-sum remainder of
 * 10 becomes 0.
 */
#include "checkdigit/DigitText.h"
#include "checkdigit/checkdigit.h"

namespace checkdigit {

int CalcDCBI(std::string_view fieldText) {
    const std::string eightDigits = PadDigits(fieldText, 8);
    if (eightDigits.size() != 8)
        throw ConvertError(detail::TrimBlanks(fieldText));
    return detail::Mod11Digit(WeightedSumBI(eightDigits));
}

} // namespace checkdigit
