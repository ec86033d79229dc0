// tessalune-update: what the update engine sees, for publishers checking their server, and the
// publisher's own commands.
#include "cli/update/Keygen.h"
#include "cli/update/PublicKeyOption.h"
#include "cli/update/Publish.h"
#include "cli/update/UpdateCommandLine.h"
#include "cli/update/UpdateRunner.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

// Strips the program name, then dispatches on the arguments. A lone --help or -h prints the usage
// and exits 0. A first word of keygen, publickey or publish hands the remaining arguments to that
// command. Anything else becomes an update command, which runs once its public-key option is
// expanded and it parses. Both streams are flushed before the runner's status becomes the exit
// code.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    if (arguments.size() == 1 &&
        (arguments[0] == QLatin1String("--help") || arguments[0] == QLatin1String("-h"))) {
        out << updatecli::UsageText();
        return 0;
    }
    if (!arguments.isEmpty() && arguments[0] == QLatin1String("keygen"))
        return updatecli::RunKeygen(arguments.mid(1), out, err);
    if (!arguments.isEmpty() && arguments[0] == QLatin1String("publickey"))
        return updatecli::RunPublicKey(arguments.mid(1), out, err);
    if (!arguments.isEmpty() && arguments[0] == QLatin1String("publish"))
        return updatecli::RunPublish(arguments.mid(1), out, err);
    QString keyError;
    // Expansion runs before parsing, so the parser sees the final list; its failure exits 2
    // without the --help hint that a parse error prints.
    const auto expanded = updatecli::ExpandPublicKeyOption(arguments, &keyError);
    if (!expanded) {
        err << "tessalune-update: " << keyError << '\n';
        return updatecli::kExitUsageOrConfiguration;
    }
    const updatecli::ParsedCommand parsed = updatecli::ParseUpdateCommandLine(*expanded);
    if (!parsed.ok) {
        err << "tessalune-update: " << parsed.error << '\n' << updatecli::kTryHelpText;
        return updatecli::kExitUsageOrConfiguration;
    }
    const int status = updatecli::RunUpdateCommand(parsed.command, out, err);
    out.flush();
    err.flush();
    return status;
}
