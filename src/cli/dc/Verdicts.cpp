#include "cli/dc/Verdicts.h"

#include "text/Blanks.h"

namespace dc {

namespace {

constexpr std::string_view EmptyValue = "valor vazio";

// The command line judges an IBAN by its remainder alone, as the IBAN page does (through the
// page's own rule): no country length or layout is tested, so a value that cannot be an IBAN is
// simply not a valid one.
checkdigit::Verdict IBANRemainderVerdict(const checkdigit::Identifier& iban,
                                         std::string_view value) {
    const std::string_view text = text::TrimBlanks(value);
    const std::size_t split = text.size() < 4 ? text.size() : 4;
    const std::string_view parts[] = {text.substr(0, split), text.substr(split)};
    return iban.verifyParts(checkdigit::Parts(parts)).judgement.verdict ==
                   checkdigit::Verdict::valid
               ? checkdigit::Verdict::valid
               : checkdigit::Verdict::invalid;
}

} // namespace

LineVerdict JudgeValue(const checkdigit::Identifier& identifier, std::string_view value) {
    const checkdigit::Judgement judgement = identifier.check(value);
    if (judgement.verdict != checkdigit::Verdict::malformed)
        return {judgement.verdict, {}};
    if (judgement.fault == checkdigit::ShapeFault::empty)
        return {judgement.verdict, EmptyValue};
    if (identifier.type == checkdigit::IdType::iban)
        return {IBANRemainderVerdict(identifier, value), {}};
    return {judgement.verdict, judgement.rule};
}

} // namespace dc
