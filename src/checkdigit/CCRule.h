// The CC checksum on a number whose shape is already known to be right: the CC page's
// engine functions check the shape and call these, and so does the CC description, which
// checks the shape once itself (a million list values must not pay for it three times).
#pragma once

#include "checkdigit/checkdigit.h"

#include <string_view>

namespace checkdigit::detail {

// `civil8` eight ASCII digits, `letters4` a digit, two ASCII letters and a digit.
int SumDC2CCOfShaped(std::string_view civil8, std::string_view letters4);
int FirstDCOfShaped(std::string_view civil8);
CCResult CheckCCOfShaped(std::string_view civil8, std::string_view letters4);

} // namespace checkdigit::detail
