// Compares the engine with python3-stdnum over many generated numbers. Where that
// library's rules differ from ours the comparison maps them: it rejects a NIF with a
// leading 0, checks only the last digit of a CC, and tests each country's IBAN format.
#include "checkdigit/checkdigit.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace checkdigit;

namespace {

// Runs the oracle over the given lines and returns its answer lines.
std::vector<std::string> AskStdnum(const std::string& kind, const std::vector<std::string>& lines) {
    // The file name includes the kind and the process id, so test processes running in parallel do
    // not overwrite each other's input.
    const std::filesystem::path input =
        std::filesystem::path(::testing::TempDir()) /
        ("stdnum_" + kind + "_" + std::to_string(getpid()) + ".txt");
    {
        // The enclosing block ends before the oracle runs, so the stream is flushed and closed
        // before the oracle reads the file.
        std::ofstream out(input);
        for (const std::string& line : lines)
            out << line << '\n';
    }
    // The interpreter and script come from the two macros. The oracle must answer with one line
    // per input line, in the same order, because every caller matches answers to inputs by index.
    const std::string command = std::string(TESSALUNE_PYTHON) + " " + TESSALUNE_STDNUM_ORACLE +
                                " " + kind + " " + input.string();
    std::vector<std::string> answers;
    FILE* pipe = popen(command.c_str(), "r");
    // With no pipe the answer list comes back empty, and each caller's size assertion then fails.
    if (pipe == nullptr)
        return answers;
    std::string buffer;
    char chunk[65536];
    std::size_t got = 0;
    // Reads all output before pclose, which waits for the child to exit.
    while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0)
        buffer.append(chunk, got);
    const int status = pclose(pipe);
    std::filesystem::remove(input);
    // A nonzero exit fails the test, but whatever answers were read are still returned.
    EXPECT_EQ(status, 0) << command;
    std::istringstream stream(buffer);
    for (std::string line; std::getline(stream, line);)
        answers.push_back(line);
    return answers;
}

// Each test seeds its own generator, so every run produces the same numbers and a failure can be
// replayed.
class Generator {
public:
    explicit Generator(unsigned seed) : engine_(seed) {}

    // Returns a uniform value in 0..n−1, so n must be at least 1.
    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(engine_); }

    std::string Digits(int count) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += static_cast<char>('0' + Below(10));
        return text;
    }

    char Letter() { return static_cast<char>('A' + Below(26)); }

    std::string Alphanumeric(int count) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += Below(36) < 10 ? static_cast<char>('0' + Below(10)) : Letter();
        return text;
    }

private:
    std::mt19937 engine_;
};

TEST(StdnumDifferential, NIF) {
    Generator gen(20261212);
    std::vector<std::string> nifs;
    for (int i = 0; i < 40000; ++i) {
        std::string stem = gen.Digits(8);
        // Every tenth stem starts with 0. Since that index is also even, the stem then gets its
        // calculated digit.
        if (i % 10 == 0)
            stem[0] = '0'; // stdnum refuses these
        // Even indices get the calculated digit. Odd ones get a random last digit, which is right
        // about one time in ten.
        const bool makeValid = i % 2 == 0;
        nifs.push_back(stem + (makeValid ? std::to_string(CalcDCNIF(stem)) : gen.Digits(1)));
    }
    const std::vector<std::string> answers = AskStdnum("nif", nifs);
    ASSERT_EQ(answers.size(), nifs.size());
    int valid = 0;
    for (std::size_t i = 0; i < nifs.size(); ++i) {
        const std::string& nif = nifs[i];
        // Each answer holds stdnum's validity flag at position 0 and its calculated digit at
        // position 2.
        const bool theirsValid = answers[i][0] == '1';
        const int theirDigit = answers[i][2] - '0';
        // The calculated digits must agree even for the stems that stdnum rejects for their
        // leading 0.
        ASSERT_EQ(CalcDCNIF(nif.substr(0, 8)), theirDigit) << nif;
        if (nif[0] == '0')
            ASSERT_FALSE(theirsValid) << nif;
        else
            ASSERT_EQ(CheckNIF(nif), theirsValid) << nif;
        valid += CheckNIF(nif) ? 1 : 0;
    }
    // 20000 numbers were built with the calculated digit, so passing this bound also needs some of
    // the random last digits to be counted valid.
    EXPECT_GT(valid, 20000); // the table really held valid numbers too
}

TEST(StdnumDifferential, CC) {
    Generator gen(4242);
    struct Number {
        std::string civil, letters;
    };
    std::vector<Number> numbers;
    std::vector<std::string> lines;
    for (int i = 0; i < 30000; ++i) {
        const std::string civil = gen.Digits(8);
        const int firstDC = CalcDCBI(civil);
        // One number in five gets a random first check digit, which is wrong about nine times in
        // ten. The rest get the BI digit.
        const char c = static_cast<char>('0' + (i % 5 == 0 ? gen.Below(10) : firstDC));
        std::string letters{c, gen.Letter(), gen.Letter(), static_cast<char>('0' + gen.Below(10))};
        // Every third number has its first letter lower-cased, so both sides' handling of letter
        // case is compared.
        if (i % 3 == 0)
            letters[1] = static_cast<char>(letters[1] - 'A' + 'a');
        numbers.push_back({civil, letters});
        lines.push_back(civil + " " + letters);
    }
    const std::vector<std::string> answers = AskStdnum("cc", lines);
    ASSERT_EQ(answers.size(), numbers.size());
    int validCount = 0;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const Number& n = numbers[i];
        const bool firstRight = n.letters[0] - '0' == CalcDCBI(n.civil);
        const bool secondRight = answers[i] == "1";
        // stdnum judges only the last digit, so a wrong first digit must give ccFirstDCWrong on
        // this side whatever stdnum answered.
        const CCResult expected = !firstRight   ? CCResult::ccFirstDCWrong
                                  : secondRight ? CCResult::ccValid
                                                : CCResult::ccSecondDCWrong;
        ASSERT_EQ(CheckCC(n.civil, n.letters), expected) << lines[i];
        validCount += expected == CCResult::ccValid ? 1 : 0;
    }
    // About four numbers in five have a right first digit, and about one in ten of those a right
    // last digit. That gives near 2400 valid numbers out of 30000.
    EXPECT_GT(validCount, 1000);
}

TEST(StdnumDifferential, Mod97Remainder) {
    Generator gen(97);
    std::vector<std::string> texts;
    for (int i = 0; i < 30000; ++i) {
        std::string text = gen.Alphanumeric(1 + gen.Below(60));
        // Every seventh text gets the word IBAN at a random place, including the end. Every
        // eleventh is lower-cased after that insertion, so the word appears in both cases.
        if (i % 7 == 0)
            text.insert(static_cast<std::size_t>(gen.Below(static_cast<int>(text.size()) + 1)),
                        "IBAN");
        if (i % 11 == 0)
            for (char& ch : text)
                if (ch >= 'A' && ch <= 'Z')
                    ch = static_cast<char>(ch - 'A' + 'a');
        texts.push_back(text);
    }
    const std::vector<std::string> answers = AskStdnum("mod97", texts);
    ASSERT_EQ(answers.size(), texts.size());
    // std::stoi throws if an answer line is not a number, which ends the test with an error.
    for (std::size_t i = 0; i < texts.size(); ++i)
        ASSERT_EQ(Mod97IBAN(texts[i]), std::stoi(answers[i])) << texts[i];
}

TEST(StdnumDifferential, IBANWithCountryFormats) {
    // Bodies shaped like each country's format, so stdnum's format test passes and
    // both sides judge by the remainder alone.
    struct Format {
        const char* country;
        int digitsBefore, alnum, digitsAfter;
    };
    // FR bodies have 11 characters that may be letters, placed between two runs of digits. The
    // other formats are all digits.
    const Format formats[] = {{"ES", 20, 0, 0},  {"DE", 18, 0, 0}, {"PT", 21, 0, 0},
                              {"FR", 10, 11, 2}, {"BE", 12, 0, 0}, {"AT", 16, 0, 0}};
    Generator gen(13616);
    std::vector<std::string> ibans;
    for (int i = 0; i < 30000; ++i) {
        // Cycles through the six formats, giving 5000 numbers each.
        const Format& f = formats[i % std::size(formats)];
        const std::string body =
            gen.Digits(f.digitsBefore) + gen.Alphanumeric(f.alnum) + gen.Digits(f.digitsAfter);
        std::string check;
        if (i % 2 == 0) {
            // r is the remainder with 00 in place of the check digits. Using 98 − r, padded to two
            // digits, makes the finished number pass the mod-97 check; for example, r 90 gives
            // check digits 08.
            const int r = Mod97IBAN(std::string(f.country) + "00" + body);
            check = (98 - r < 10 ? "0" : "") + std::to_string(98 - r);
        } else {
            // Random check digits are right only about once in 97, so both sides must reject most
            // odd rows.
            check = gen.Digits(2);
        }
        ibans.push_back(std::string(f.country) + check + body);
    }
    const std::vector<std::string> answers = AskStdnum("iban", ibans);
    ASSERT_EQ(answers.size(), ibans.size());
    int validCount = 0;
    for (std::size_t i = 0; i < ibans.size(); ++i) {
        const std::string& text = ibans[i];
        const bool ours = CheckIBAN(text.substr(0, 4), text.substr(4));
        ASSERT_EQ(ours, answers[i] == "1") << text;
        validCount += ours ? 1 : 0;
    }
    // 15000 rows were built valid, so this bound also needs a few random check digits to hit.
    EXPECT_GT(validCount, 15000);
}

} // namespace
