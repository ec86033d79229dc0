// Small builders shared by the identifiers' rules on a page's fields: reading a part as the
// engine reads it, and the results that say a part could not be read.
#pragma once

#include "checkdigit/Identifier.h"
#include "checkdigit/ShapeCheck.h"

#include <optional>
#include <string>
#include <string_view>

namespace checkdigit::detail {

// Part `index`, or an empty field when the page gave fewer.
constexpr std::string_view PartAt(Parts parts, std::size_t index) {
    return index < parts.size() ? parts[index] : std::string_view();
}

inline PartsResult NotInteger(std::string_view part) {
    PartsResult result;
    result.fault = PartsFault::notInteger;
    result.part = std::string(part);
    return result;
}

inline PartsResult YearNotHandled() {
    PartsResult result;
    result.fault = PartsFault::yearNotHandled;
    return result;
}

inline PartsResult Judged(const Judgement& judgement) {
    PartsResult result;
    result.judgement = judgement;
    return result;
}

inline PartsResult Calculated(int digit) {
    PartsResult result;
    result.digit = digit;
    return result;
}

// The number of a field zero-filled to `width` digits, as PadDigits renders it; nothing when
// PadDigits refuses the text or the number has more than `width` digits (the engine names the
// trimmed text in both cases).
std::optional<std::string> PaddedPart(std::string_view text, int width);

// The verdict on a check-digit field against the digit the number's parts give, or the fault
// that kept them from giving one; a check-digit field that is not a whole number is named
// trimmed, as the conversion names it.
PartsResult JudgedDigitPart(const PartsResult& calculated, std::string_view digitPart);

} // namespace checkdigit::detail
