// Where a value's parts begin and end, per type, for pages that have one field per part.
#include "checkdigit/Identifier.h"
#include "checkdigit/PastedText.h"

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

} // namespace checkdigit
