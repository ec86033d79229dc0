// tessalune-dc: the program's check-digit rules for batch work on the command line.
#include "cli/dc/BatchIO.h"
#include "cli/dc/CheckFile.h"
#include "cli/dc/HelpText.h"
#include "cli/dc/Verdicts.h"

#include <string>
#include <string_view>
#include <unistd.h>

namespace {

// Ordered by gravity. CheckReport keeps the largest value seen, so a malformed value outweighs an
// invalid one.
constexpr int ExitAllValid = 0;
constexpr int ExitSomeInvalid = 1;
constexpr int ExitUsageOrMalformed = 2;

// Goes through OutputBuffer like the reports do. It returns nothing, so a failed write is not
// reported.
void WriteAll(int fd, std::string_view text) {
    dc::OutputBuffer out(fd);
    out.Append(text);
}

// Writes "tessalune-dc: <message>", a newline and the --help pointer to standard error, and always
// gives exit status 2.
int UsageError(std::string_view message) {
    std::string text = "tessalune-dc: ";
    text += message;
    text += '\n';
    text += dc::TryHelpText;
    WriteAll(STDERR_FILENO, text);
    return ExitUsageOrMalformed;
}

bool IsHelp(std::string_view arg) {
    return arg == "--help" || arg == "-h";
}

int RunCalc(int argc, char** argv) {
    // Exactly four arguments: program, "calc", TYPE and NUMBER. Extra arguments are a usage error.
    if (argc != 4)
        return UsageError("calc precisa de TIPO e de um NÚMERO");
    const std::string_view type = argv[2];
    const checkdigit::Identifier* identifier = checkdigit::FindIdentifier(type);
    if (identifier == nullptr)
        return UsageError("tipo desconhecido: '" + std::string(type) + "'");
    // Checked before the call. A type without a calculate function supports only check.
    if (identifier->calculate == nullptr)
        return UsageError("o tipo '" + std::string(type) + "' só tem verificação (check)");
    const checkdigit::Calculation result = identifier->calculate(argv[3]);
    if (!result.error.empty()) {
        WriteAll(STDERR_FILENO, "tessalune-dc: erro: " + std::string(result.error) + "\n");
        return ExitUsageOrMalformed;
    }
    WriteAll(STDOUT_FILENO, std::to_string(result.digit) + "\n");
    return ExitAllValid;
}

// Writes "value<TAB>verdict" lines and keeps the worst exit status seen.
class CheckReport {
public:
    explicit CheckReport(const checkdigit::Identifier& identifier)
        : identifier_(identifier), out_(STDOUT_FILENO) {}

    // The value is echoed byte for byte as given, then a tab and the verdict, so each output line
    // pairs with its input.
    void Judge(std::string_view value) {
        const dc::LineVerdict judgement = dc::JudgeValue(identifier_, value);
        out_.Append(value);
        switch (judgement.verdict) {
        case checkdigit::Verdict::valid:
            out_.Append("\tválido\n");
            break;
        case checkdigit::Verdict::invalid:
            out_.Append("\tinválido\n");
            Worsen(ExitSomeInvalid);
            break;
        case checkdigit::Verdict::malformed:
            out_.Append("\terro: ");
            out_.Append(judgement.reason);
            out_.Append('\n');
            Worsen(ExitUsageOrMalformed);
            break;
        }
    }

    // A failed flush outranks every verdict and gives 2.
    int Finish() {
        if (!out_.Flush())
            return ExitUsageOrMalformed;
        return status_;
    }

private:
    void Worsen(int status) {
        if (status > status_)
            status_ = status;
    }

    const checkdigit::Identifier& identifier_;
    dc::OutputBuffer out_;
    int status_ = ExitAllValid;
};

int RunCheck(int argc, char** argv) {
    if (argc < 3)
        return UsageError("check precisa de TIPO");
    const std::string_view type = argv[2];
    const checkdigit::Identifier* identifier = checkdigit::FindIdentifier(type);
    if (identifier == nullptr)
        return UsageError("tipo desconhecido: '" + std::string(type) + "'");
    CheckReport report(*identifier);
    // Values on the command line take precedence. Standard input is read only when there are none.
    if (argc > 3) {
        for (int i = 3; i < argc; ++i)
            report.Judge(argv[i]);
    } else if (!dc::ForEachLine(STDIN_FILENO,
                                [&report](std::string_view line) { report.Judge(line); })) {
        // Flushes the lines judged before the read failed. Its status is dropped because the read
        // error decides the exit.
        report.Finish();
        WriteAll(STDERR_FILENO, "tessalune-dc: erro ao ler a entrada padrão\n");
        return ExitUsageOrMalformed;
    }
    return report.Finish();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return UsageError("falta o comando (calc, check ou check-file)");
    const std::string_view command = argv[1];
    // Help is also recognised as the second argument, so "check --help" prints help before any
    // type lookup. Help goes to standard output with status 0.
    if (IsHelp(command) || (argc > 2 && IsHelp(argv[2]))) {
        WriteAll(STDOUT_FILENO, dc::HelpText);
        return ExitAllValid;
    }
    if (command == "calc")
        return RunCalc(argc, argv);
    if (command == "check")
        return RunCheck(argc, argv);
    if (command == "check-file")
        return dc::RunCheckFile(argc, argv);
    return UsageError("comando desconhecido: '" + std::string(command) + "'");
}
