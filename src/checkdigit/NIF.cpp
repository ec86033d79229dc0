#include "checkdigit/DigitText.h"
#include "checkdigit/checkdigit.h"

namespace checkdigit {

int CalcDCNIF(std::string_view stem8) {
    return detail::Mod11Digit(WeightedSumBI(stem8));
}

bool CheckNIF(std::string_view nif9) {
    if (!detail::IsDigitString(nif9, 9))
        return false;
    // The stem is taken as typed: a leading 0 stays in position 1.
    return CalcDCNIF(nif9.substr(0, 8)) == detail::DigitValue(nif9[8]);
}

} // namespace checkdigit
