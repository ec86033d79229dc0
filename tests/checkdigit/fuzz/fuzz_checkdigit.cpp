// Fuzz target for the check-digit engine: every operation on arbitrary bytes must
// either answer within its documented range or throw ConvertError, and never touch
// memory outside its input (the sanitizers watch that). The identifiers' rules on a page's
// fields never throw at all, and a digit they calculate verifies.
#include "checkdigit/Identifier.h"
#include "checkdigit/checkdigit.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

using namespace checkdigit;

namespace {

void Require(bool condition) {
    if (!condition)
        std::abort();
}

void RequireDigit(int value) {
    Require(value >= 0 && value <= 9);
}

template <typename F>
void ExpectDigitOrConvertError(F&& call) {
    try {
        RequireDigit(call());
    } catch (const ConvertError&) {
    }
}

void CheckPadDigits(std::string_view text, int width) {
    try {
        const std::string padded = PadDigits(text, width);
        Require(!padded.empty() && static_cast<int>(padded.size()) >= width);
        for (char c : padded)
            Require(c >= '0' && c <= '9');
        // Padding is stable: the rendered text reads back as itself.
        Require(PadDigits(padded, width) == padded);
    } catch (const ConvertError&) {
    }
}

void CheckCCBoth(std::string_view civil, std::string_view letters) {
    try {
        const CCResult result = CheckCC(civil, letters);
        const int sum = SumDC2CC(civil, letters);
        Require(sum >= 0);
        if (result != CCResult::ccFirstDCWrong)
            Require((result == CCResult::ccValid) == ((sum + (letters[3] - '0')) % 10 == 0));
    } catch (const ConvertError&) {
    }
}

// The fields of a page: the input cut at every '|', at most three.
std::vector<std::string_view> FieldsOf(std::string_view all) {
    std::vector<std::string_view> fields;
    while (fields.size() < 2) {
        const std::size_t bar = all.find('|');
        if (bar == std::string_view::npos)
            break;
        fields.push_back(all.substr(0, bar));
        all.remove_prefix(bar + 1);
    }
    fields.push_back(all);
    return fields;
}

void CheckPartsRules(std::string_view all) {
    const std::vector<std::string_view> fields = FieldsOf(all);
    for (const Identifier& identifier : Identifiers()) {
        const PartsResult verified = identifier.verifyParts(fields);
        if (verified.fault == PartsFault::none) {
            const Judgement& judgement = verified.judgement;
            Require(judgement.expected >= -1 && judgement.expected <= 98);
            Require(judgement.verdict != Verdict::valid || judgement.expected == -1);
        }
        if (identifier.calculateParts == nullptr)
            continue;
        const PartsResult calculated = identifier.calculateParts(fields);
        if (calculated.fault != PartsFault::none)
            continue;
        RequireDigit(calculated.digit);
        // The number with the digit it was given verifies: for the NIF, whose page has one
        // field, eight digits followed by it; for the others, in a field after the number's.
        const std::string digit(1, static_cast<char>('0' + calculated.digit));
        if (identifier.type == IdType::nif) {
            if (fields[0].size() != 8 ||
                fields[0].find_first_not_of("0123456789") != std::string_view::npos)
                continue;
            const std::string nif = std::string(fields[0]) + digit;
            const std::string_view whole[] = {nif};
            Require(identifier.verifyParts(whole).judgement.verdict == Verdict::valid);
            continue;
        }
        if (fields.size() + 1 != ValueParts(identifier, identifier.example).size())
            continue;
        std::vector<std::string_view> withDigit = fields;
        withDigit.push_back(digit);
        Require(identifier.verifyParts(withDigit).judgement.verdict == Verdict::valid);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    // The first '|' splits the input into the two texts of the two-argument operations.
    const std::size_t bar = all.find('|');
    const std::string_view first = all.substr(0, bar);
    const std::string_view second = bar == std::string_view::npos ? "" : all.substr(bar + 1);

    const int width = size == 0 ? 8 : data[0] % (MaxPadWidth + 1);
    CheckPadDigits(all, width);
    CheckPadDigits(first, 8);

    ExpectDigitOrConvertError([&] { return CalcDCBI(all); });
    ExpectDigitOrConvertError([&] { return CalcDCNIF(all); });
    ExpectDigitOrConvertError([&] { return CalcDCNISS(all); });
    ExpectDigitOrConvertError([&] { return CalcDCNUIPC(first, second); });
    try {
        const int sum = WeightedSumBI(all);
        Require(sum >= 0 && sum <= 396);
    } catch (const ConvertError&) {
    }

    const bool nifValid = CheckNIF(all);
    if (nifValid)
        Require(CalcDCNIF(all.substr(0, 8)) == all[8] - '0');

    for (char c : all.substr(0, 4)) {
        const int value = LetterValue(c);
        Require(value == -1 || (value >= 10 && value <= 35));
    }
    CheckCCBoth(first, second);

    const int remainder = Mod97IBAN(all);
    Require(remainder >= 0 && remainder < 97);
    const bool ibanValid = CheckIBAN(first, second);
    (void)ibanValid;

    CheckPartsRules(all);
    return 0;
}
