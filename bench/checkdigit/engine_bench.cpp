// Time per call of every check-digit operation, over small rotating input sets so the
// compiler cannot fold the work away.
#include "checkdigit/checkdigit.h"

#include <benchmark/benchmark.h>

#include <array>
#include <string>

using namespace checkdigit;

namespace {

// Hands out the inputs in turn and advances the caller's counter: with N = 4, i = 0, 1, 2, 3, 4
// gives entries 0, 1, 2, 3, 0. It returns a reference into the array, so no string is built per
// call.
template <std::size_t N>
const std::string& Next(const std::array<std::string, N>& inputs, std::size_t& i) {
    return inputs[i++ % N];
}

// Eight-character texts, some with spaces in front or behind, so PadDigits and CalcDCBI are timed
// on text that is not only digits.
const std::array<std::string, 4> FieldTexts{"12345678", "  123456", "1234567 ", "10000007"};
// Plain eight-digit texts for the weighted sum and the NIF digit.
const std::array<std::string, 4> EightDigits{"12345678", "00123456", "01234567", "99990000"};
const std::array<std::string, 4> Nifs{"123456789", "123456711", "012345679", "123456780"};
const std::array<std::string, 4> Nisses{"1234567890", "0000000000", "1000000000", "9999999999"};
// Case numbers of different lengths, one with spaces, each paired with the year "23" in the call.
const std::array<std::string, 4> CaseNumbers{"123456", "1", "5", "  42  "};
// CcCivil and CcLetters are used together by the same index k, so their entries must stay in
// matching order and both arrays must keep four entries to match the % 4.
const std::array<std::string, 4> CcCivil{"99990000", "04521224", "13326289", "12945666"};
const std::array<std::string, 4> CcLetters{"5ZZ7", "4ZZ7", "8ZZ3", "7ZW2"};
// Whole IBANs of different lengths, some with letters in the account part.
const std::array<std::string, 4> IbanTexts{"ES9121000418450200051332",
                                           "BR0811703662000190000001001C1",
                                           "DE89370400440532013000", "FR1420041010050500013M02606"};
// Account parts with spaces or a leading word, paired by index with IbanCountries.
const std::array<std::string, 4> IbanAccounts{"2100 0418 4502 0005 1332",
                                              "11703662000190000001001C1",
                                              "IBAN 370400440532013000", "20041010050500013M02606"};
const std::array<std::string, 4> IbanCountries{"ES91", "BR08", "DE89", "FR14"};

// Each benchmark keeps its own counter from zero; DoNotOptimize keeps every result so the call
// cannot be dropped.
void BM_PadDigits(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(PadDigits(Next(FieldTexts, i), 8));
}
BENCHMARK(BM_PadDigits);

void BM_WeightedSumBI(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(WeightedSumBI(Next(EightDigits, i)));
}
BENCHMARK(BM_WeightedSumBI);

void BM_CalcDCBI(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(CalcDCBI(Next(FieldTexts, i)));
}
BENCHMARK(BM_CalcDCBI);

void BM_CalcDCNIF(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(CalcDCNIF(Next(EightDigits, i)));
}
BENCHMARK(BM_CalcDCNIF);

void BM_CheckNIF(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(CheckNIF(Next(Nifs, i)));
}
BENCHMARK(BM_CheckNIF);

void BM_CalcDCNISS(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(CalcDCNISS(Next(Nisses, i)));
}
BENCHMARK(BM_CalcDCNISS);

void BM_CalcDCNUIPC(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(CalcDCNUIPC(Next(CaseNumbers, i), "23"));
}
BENCHMARK(BM_CalcDCNUIPC);

// Walks 'A' to 'Z' and back to 'A', so all 26 letters are timed in turn without an input array.
void BM_LetterValue(benchmark::State& state) {
    char letter = 'A';
    for (auto _ : state) {
        benchmark::DoNotOptimize(LetterValue(letter));
        letter = letter == 'Z' ? 'A' : static_cast<char>(letter + 1);
    }
}
BENCHMARK(BM_LetterValue);

void BM_SumDC2CC(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        // One index per iteration, so the civil number and its letters always come from the same
        // pair.
        const std::size_t k = i++ % 4;
        benchmark::DoNotOptimize(SumDC2CC(CcCivil[k], CcLetters[k]));
    }
}
BENCHMARK(BM_SumDC2CC);

void BM_CheckCC(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        const std::size_t k = i++ % 4;
        benchmark::DoNotOptimize(CheckCC(CcCivil[k], CcLetters[k]));
    }
}
BENCHMARK(BM_CheckCC);

void BM_Mod97IBAN(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(Mod97IBAN(Next(IbanTexts, i)));
}
BENCHMARK(BM_Mod97IBAN);

void BM_CheckIBAN(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        const std::size_t k = i++ % 4;
        benchmark::DoNotOptimize(CheckIBAN(IbanCountries[k], IbanAccounts[k]));
    }
}
BENCHMARK(BM_CheckIBAN);

} // namespace

// Supplies main, which runs every benchmark registered above.
BENCHMARK_MAIN();
