#include "checkdigit/DigitText.h"
#include "checkdigit/checkdigit.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace checkdigit {

namespace {

constexpr std::size_t WordLength = 4; // "IBAN", and the country code with its check digits

char AsciiUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// How a character enters the digit form: a digit as itself (scale 10), a letter of either
// case as the two digits of its value (scale 100); anything else has scale 0 and spoils
// the remainder. When spaces are removed, a space leaves the number as it is (scale 1).
// A table, so the hot loop neither branches on the kind nor calls out.
struct DigitForm {
    std::uint8_t scale = 0;
    std::uint8_t value = 0;
};
using DigitForms = std::array<DigitForm, 256>;

DigitForms MakeDigitForms(bool skipSpaces) {
    DigitForms forms{};
    if (skipSpaces)
        forms[' '] = {1, 0};
    for (std::size_t i = 0; i < forms.size(); ++i) {
        const char c = static_cast<char>(i);
        if (detail::IsDigit(c))
            forms[i] = {10, static_cast<std::uint8_t>(detail::DigitValue(c))};
        else if (const int letter = LetterValue(c); letter >= 0)
            forms[i] = {100, static_cast<std::uint8_t>(letter)};
    }
    return forms;
}

// Built on first use, so a check made while other files' statics start up finds them.
const DigitForms& DigitFormsFor(bool skipSpaces) {
    static const DigitForms allCharacters = MakeDigitForms(false);
    static const DigitForms withoutSpaces = MakeDigitForms(true);
    return skipSpaces ? withoutSpaces : allCharacters;
}

// Remainder modulo 97 of the digit form, fed character by character. The carried number
// is reduced only once it reaches sixteen digits, so it stays within 64 bits and one
// division serves about a dozen characters; the result is the remainder of the whole
// digit string, as the nine-digit pieces would give it.
class Mod97Remainder {
public:
    explicit Mod97Remainder(const DigitForms& forms) : forms_(forms) {}

    void Feed(std::string_view text) {
        for (const char c : text) {
            const DigitForm form = forms_[static_cast<unsigned char>(c)];
            spoiled_ |= form.scale == 0;
            carried_ = carried_ * form.scale + form.value;
            if (carried_ >= 10'000'000'000'000'000)
                carried_ %= 97;
        }
    }
    int Result() const { return spoiled_ ? 0 : static_cast<int>(carried_ % 97); }

private:
    const DigitForms& forms_;
    std::uint64_t carried_ = 0;
    bool spoiled_ = false;
};

// The characters of up to two texts read as one, optionally without their spaces: the
// country part and the account part of a check are never joined into a new string.
class CharStream {
public:
    CharStream(std::string_view first, std::string_view second, bool skipSpaces)
        : parts_{first, second}, skipSpaces_(skipSpaces) {}

    bool Next(char& c) {
        while (part_ < 2) {
            std::string_view& text = parts_[part_];
            if (text.empty()) {
                ++part_;
                continue;
            }
            c = text.front();
            text.remove_prefix(1);
            if (!(skipSpaces_ && c == ' '))
                return true;
        }
        return false;
    }

    // Feeds whatever has not been read yet (a remainder that skips spaces when the
    // stream does).
    void FeedRest(Mod97Remainder& remainder) {
        for (; part_ < 2; ++part_)
            remainder.Feed(parts_[part_]);
    }

    bool SkipsSpaces() const { return skipSpaces_; }

private:
    std::string_view parts_[2];
    std::size_t part_ = 0;
    bool skipSpaces_;
};

bool IsWordIBAN(const char* four) {
    return four[0] == 'I' && four[1] == 'B' && four[2] == 'A' && four[3] == 'N';
}

// Upper-cases the stream, deletes the word IBAN where people write it (at the very start,
// or right after the country code and check digits), moves the first four characters to
// the end and returns the remainder. Only the first eight characters are held, on the
// stack; everything after them is folded in where it lies.
int RotatedMod97(CharStream stream) {
    char head[2 * WordLength];
    std::size_t held = 0;
    char c = 0;
    while (held < sizeof head && stream.Next(c))
        head[held++] = AsciiUpper(c);

    const char* kept = head;
    std::size_t keptLength = held;
    if (held >= WordLength && IsWordIBAN(head)) {
        kept = head + WordLength;
        keptLength = held - WordLength;
    } else if (held == sizeof head && IsWordIBAN(head + WordLength)) {
        kept = head; // the country part alone; the word after it goes
        keptLength = WordLength;
    }

    Mod97Remainder remainder(DigitFormsFor(stream.SkipsSpaces()));
    if (keptLength < WordLength) {
        // Too short to rotate; with less than eight characters held, nothing follows.
        remainder.Feed(std::string_view(kept, keptLength));
        return remainder.Result();
    }
    remainder.Feed(std::string_view(kept + WordLength, keptLength - WordLength));
    stream.FeedRest(remainder);
    remainder.Feed(std::string_view(kept, WordLength));
    return remainder.Result();
}

} // namespace

int Mod97IBAN(std::string_view text) {
    return RotatedMod97(CharStream(text, {}, false));
}

bool CheckIBAN(std::string_view countryPart, std::string_view accountPart) {
    return RotatedMod97(CharStream(countryPart, detail::TrimBlanks(accountPart), true)) == 1;
}

} // namespace checkdigit
