/*
 * Computes the NUIPC check digit: the case number, zero-filled to six digits, is weighted 4 to 9
 * and the year digits 2 and 3. The year sum is reduced mod 11 before Mod11Digit takes the total.
 */
#include "checkdigit/DigitText.h"
#include "checkdigit/checkdigit.h"

namespace checkdigit {

namespace {

constexpr int NUIPCCaseWeights[6] = {4, 5, 6, 7, 8, 9};
constexpr int NUIPCYearWeights[2] = {2, 3};

} // namespace

int CalcDCNUIPC(std::string_view caseNumber, std::string_view year2) {
    const std::string sixDigits = PadDigits(caseNumber, 6);
    // PadDigits never shortens a number, so one of seven or more digits comes back longer than six
    // and is refused here.
    if (sixDigits.size() != 6)
        throw ConvertError(detail::TrimBlanks(caseNumber));
    if (!detail::IsDigitString(year2, 2))
        throw ConvertError(year2);

    int caseSum = 0; // A
    for (std::size_t i = 0; i < 6; ++i)
        caseSum += detail::DigitValue(sixDigits[i]) * NUIPCCaseWeights[i];
    int yearSum = 0;
    for (std::size_t i = 0; i < 2; ++i)
        yearSum += detail::DigitValue(year2[i]) * NUIPCYearWeights[i];
    const int yearPart = yearSum % 11; // B
    return detail::Mod11Digit(caseSum + yearPart);
}

} // namespace checkdigit
