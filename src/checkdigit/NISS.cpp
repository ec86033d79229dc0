/*
 * Computes the NISS check digit as 9 minus the weighted digit sum mod 10, so always 0 to 9; other
 * shapes throw.
 */
#include "checkdigit/DigitText.h"
#include "checkdigit/checkdigit.h"

namespace checkdigit {

int CalcDCNISS(std::string_view number10) {
    if (!detail::IsDigitString(number10, 10))
        throw ConvertError(number10);
    int sum = 0;
    for (std::size_t i = 0; i < 10; ++i)
        sum += detail::DigitValue(number10[i]) * NISSWeights[i];
    return 9 - sum % 10;
}

} // namespace checkdigit
