/*
 * Builds ConvertError's message: the trimmed text in single quotes, then a fixed phrase.
 */
#include "checkdigit/checkdigit.h"

namespace checkdigit {

namespace {

std::string ConvertMessage(std::string_view text) {
    std::string message;
    // The quotes and fixed phrase take 31 characters, so 32 extra avoids a second allocation.
    message.reserve(text.size() + 32);
    message += '\'';
    message += text;
    message += "' is not a valid integer value";
    return message;
}

} // namespace

ConvertError::ConvertError(std::string_view trimmedText)
    : std::runtime_error(ConvertMessage(trimmedText)) {}

} // namespace checkdigit
