// Fuzz target for the check-digit engine: every operation on arbitrary bytes must
// either answer within its documented range or throw ConvertError, and never touch
// memory outside its input (the sanitizers watch that).
#include "checkdigit/checkdigit.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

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
    return 0;
}
