/*
 * Sums eight digits weighted 2 to 9 from the left, so "00000001" gives 9; any other shape throws
 * ConvertError.
 */
#include "checkdigit/DigitText.h"
#include "checkdigit/checkdigit.h"

namespace checkdigit {

int WeightedSumBI(std::string_view eightDigits) {
    if (!detail::IsDigitString(eightDigits, 8))
        throw ConvertError(eightDigits);
    int sum = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        const int weight = static_cast<int>(i) + 2; // leftmost digit weighted 2
        sum += detail::DigitValue(eightDigits[i]) * weight;
    }
    return sum;
}

} // namespace checkdigit
