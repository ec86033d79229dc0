// Where a value's parts begin and end, per type, for pages that have one field per part, and
// how a part is read as a number.
#include "checkdigit/Identifier.h"
#include "checkdigit/PartsRead.h"
#include "checkdigit/PastedText.h"
#include "checkdigit/checkdigit.h"

#include <climits>

namespace checkdigit {

std::vector<std::string> ValueParts(const Identifier& identifier, std::string_view value) {
    // Every type reads the same once cleaned: no blanks, dots or dashes, capitals.
    const std::string text = CleanPastedNumber(value);
    if (identifier.check(text).verdict == Verdict::malformed)
        return {};
    const auto split = [&text](std::size_t at) {
        return std::vector<std::string>{text.substr(0, at), text.substr(at)};
    };
    switch (identifier.type) {
    case IdType::bi:
    case IdType::niss:
        return split(text.size() - 1);
    case IdType::cc:
        return split(8);
    case IdType::iban:
        return split(4);
    case IdType::nif:
        return {text};
    case IdType::nuipc: {
        const std::size_t slash = text.find('/');
        return {text.substr(0, slash), text.substr(slash + 1, 2), text.substr(slash + 3)};
    }
    }
    return {};
}

std::optional<int> PartInteger(std::string_view text) {
    std::string_view digits = detail::TrimBlanks(text);
    const bool negative = !digits.empty() && digits.front() == '-';
    if (negative)
        digits.remove_prefix(1);
    if (digits.empty() || !detail::IsAllDigits(digits))
        return std::nullopt;
    // One more than INT_MAX is allowed below zero; the magnitude stays within 64 bits since
    // the loop stops as soon as it passes that.
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    long long magnitude = 0;
    for (const char c : digits) {
        magnitude = magnitude * 10 + detail::DigitValue(c);
        if (magnitude > limit)
            return std::nullopt;
    }
    return static_cast<int>(negative ? -magnitude : magnitude);
}

namespace detail {

std::optional<std::string> PaddedPart(std::string_view text, int width) {
    try {
        std::string padded = PadDigits(text, width);
        if (padded.size() != static_cast<std::size_t>(width))
            return std::nullopt;
        return padded;
    } catch (const ConvertError&) {
        return std::nullopt;
    }
}

PartsResult JudgedDigitPart(const PartsResult& calculated, std::string_view digitPart) {
    if (calculated.fault != PartsFault::none)
        return calculated;
    const std::optional<int> written = PartInteger(digitPart);
    if (!written)
        return NotInteger(TrimBlanks(digitPart));
    return Judged(Verdicted(*written == calculated.digit, calculated.digit));
}

} // namespace detail

} // namespace checkdigit
