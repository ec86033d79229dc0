// What people paste or type around a number: "PT50 0002 0123 1234 5678 9015 4",
// "123.456.789", "12945666-7-zw2", "ES91 IBAN 2100 …". Pages, the list checker and the
// command line clean a value the same way before they fit it into fields or check it.
#pragma once

#include <string>
#include <string_view>

namespace checkdigit {

// The text without blanks (every byte up to and including the space, and the UTF-8
// no-break, thin and narrow no-break spaces), dashes ('-' and the UTF-8 hyphens and dashes
// U+2010 to U+2015 and U+2212), dots, colons ("IBAN: …"), and the word "IBAN" in any case where
// people write it: at the very start, or right after the first four characters that remain. ASCII
// letters are upper-cased; every other byte (digits, '/', letters of other alphabets) is
// kept as it is, so a caller still sees what does not belong and can say so.
std::string CleanPastedNumber(std::string_view text);
// The same into `out` (its old content replaced), for callers that clean a million values and
// keep one buffer for them.
void CleanPastedNumber(std::string_view text, std::string& out);

} // namespace checkdigit
