#include "checkdigit/DigitText.h"
#include "checkdigit/checkdigit.h"

#include <climits>
#include <stdexcept>

namespace checkdigit {

namespace {

// The platform's integer conversion stops at the range of a signed 32-bit integer;
// leading zeros do not count against it.
bool ParseWholeNumber(std::string_view digits, long long& value) {
    if (digits.empty() || !detail::IsAllDigits(digits))
        return false;
    value = 0;
    for (char c : digits) {
        value = value * 10 + detail::DigitValue(c);
        if (value > INT_MAX)
            return false;
    }
    return true;
}

} // namespace

std::string PadDigits(std::string_view text, int width) {
    if (width > MaxPadWidth)
        throw std::out_of_range("PadDigits: width above MaxPadWidth");
    const std::string_view trimmed = detail::TrimBlanks(text);
    long long value = 0;
    if (!ParseWholeNumber(trimmed, value))
        throw ConvertError(trimmed);
    std::string rendered = std::to_string(value);
    if (static_cast<int>(rendered.size()) < width)
        rendered.insert(0, static_cast<std::size_t>(width) - rendered.size(), '0');
    return rendered;
}

} // namespace checkdigit
