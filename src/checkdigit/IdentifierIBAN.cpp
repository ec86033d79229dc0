// IBAN: a two-letter country code, two check digits and an account of 11 to 30 letters and
// digits; spaces anywhere, letters in either case, the word IBAN where people write it. The
// verdict is the engine's remainder; the shape only explains a value that cannot be one.
#include "checkdigit/Identifier.h"
#include "checkdigit/PartsRead.h"
#include "checkdigit/ShapeCheck.h"
#include "checkdigit/checkdigit.h"

#include <array>

namespace checkdigit {

namespace {

constexpr std::string_view Rule = "o IBAN tem o código do país, 2 dígitos de controlo e a conta "
                                  "(15 a 34 caracteres)";
constexpr std::size_t MinLength = 15;
constexpr std::size_t MaxLength = 34;
constexpr std::string_view Word = "IBAN";

char AsciiUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Upper-case characters without spaces, and without the word IBAN at the start or after the
// country part, as the engine reads them.
struct Compact {
    std::array<char, MaxLength + Word.size()> chars{};
    std::size_t size = 0;    // characters kept, at most the buffer
    std::size_t counted = 0; // characters seen
    std::size_t firstStrange = 0;

    std::string_view Text() const { return {chars.data(), size}; }
};

void DropWordAt(Compact& compact, std::size_t at) {
    if (compact.size < at + Word.size() || compact.Text().substr(at, Word.size()) != Word)
        return;
    for (std::size_t i = at; i + Word.size() < compact.size; ++i)
        compact.chars[i] = compact.chars[i + Word.size()];
    compact.size -= Word.size();
    compact.counted -= Word.size();
}

Compact CompactOf(std::string_view text) {
    Compact compact;
    for (const char c : text) {
        if (c == ' ')
            continue;
        const char upper = AsciiUpper(c);
        if (compact.size < compact.chars.size())
            compact.chars[compact.size++] = upper;
        ++compact.counted;
        if (compact.size == Word.size() || compact.size == 2 * Word.size())
            DropWordAt(compact, compact.size - Word.size());
    }
    for (std::size_t i = 0; i < compact.size && compact.firstStrange == 0; ++i) {
        if (!detail::IsDigit(compact.chars[i]) && !detail::IsAsciiLetter(compact.chars[i]))
            compact.firstStrange = i + 1;
    }
    return compact;
}

Judgement ShapeFaultOf(const Compact& compact) {
    if (compact.firstStrange != 0)
        return detail::Malformed(ShapeFault::otherCharacter, Rule, compact.firstStrange);
    const std::string_view text = compact.Text();
    for (std::size_t i = 0; i < 4 && i < text.size(); ++i) {
        if (i < 2 && !detail::IsAsciiLetter(text[i]))
            return detail::Malformed(ShapeFault::digitForLetter, Rule, i + 1);
        if (i >= 2 && !detail::IsDigit(text[i]))
            return detail::NotADigit(text[i], i + 1, Rule);
    }
    if (compact.counted < MinLength || compact.counted > MaxLength)
        return detail::Malformed(ShapeFault::length, Rule, 0, compact.counted);
    return {};
}

// The check digits that make the remainder 1: 98 minus the remainder with them set to 00.
int ExpectedCheckDigits(std::string_view text) {
    std::array<char, MaxLength> zeroed{};
    for (std::size_t i = 0; i < text.size(); ++i)
        zeroed[i] = (i == 2 || i == 3) ? '0' : text[i];
    return 98 - Mod97IBAN(std::string_view(zeroed.data(), text.size()));
}

} // namespace

Judgement CheckIBANValue(std::string_view value) {
    const Compact compact = CompactOf(detail::TrimBlanks(value));
    if (compact.counted == 0)
        return detail::Empty(Rule);
    if (Judgement fault = ShapeFaultOf(compact); fault.verdict == Verdict::malformed)
        return fault;
    const std::string_view text = compact.Text();
    const bool correct = Mod97IBAN(text) == 1;
    return detail::Verdicted(correct, correct ? -1 : ExpectedCheckDigits(text));
}

// Parts: the country code with its check digits, and the account. The verdict is the
// remainder's alone, as the page has always given it (no length or country format is asked);
// the right check digits are named when the two parts together have an IBAN's shape.
PartsResult VerifyIBANParts(Parts parts) {
    const std::string_view country = detail::PartAt(parts, 0);
    const std::string_view account = detail::PartAt(parts, 1);
    if (CheckIBAN(country, account))
        return detail::Judged(detail::Verdicted(true, -1));
    std::string whole(country);
    whole += ' ';
    whole += detail::TrimBlanks(account);
    const Judgement judgement = CheckIBANValue(whole);
    const bool named = judgement.verdict == Verdict::invalid;
    return detail::Judged(detail::Verdicted(false, named ? judgement.expected : -1));
}

} // namespace checkdigit
