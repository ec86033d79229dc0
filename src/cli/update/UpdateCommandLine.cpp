#include "cli/update/UpdateCommandLine.h"

namespace updatecli {

namespace {

ParsedCommand Failure(const QString& error) {
    ParsedCommand parsed;
    parsed.error = error;
    return parsed;
}

} // namespace

ParsedCommand ParseUpdateCommandLine(const QStringList& arguments) {
    if (arguments.isEmpty())
        return Failure(QStringLiteral("missing command (check or fetch)"));
    ParsedCommand parsed;
    UpdateCommand& command = parsed.command;
    const QString& verb = arguments.first();
    if (verb == QLatin1String("check"))
        command.kind = UpdateCommand::Check;
    else if (verb == QLatin1String("fetch"))
        command.kind = UpdateCommand::Fetch;
    else
        return Failure(QStringLiteral("unknown command: %1").arg(verb));

    QStringList positional;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--set")) {
            if (i + 1 >= arguments.size())
                return Failure(QStringLiteral("--set needs Property=Value"));
            const QString assignment = arguments[++i];
            const qsizetype equals = assignment.indexOf(QLatin1Char('='));
            if (equals <= 0)
                return Failure(
                    QStringLiteral("--set needs Property=Value, not \"%1\"").arg(assignment));
            command.properties.append({assignment.left(equals), assignment.mid(equals + 1)});
        } else if (argument.startsWith(QLatin1String("--"))) {
            return Failure(QStringLiteral("unknown option: %1").arg(argument));
        } else {
            positional.append(argument);
        }
    }
    const qsizetype wanted = command.kind == UpdateCommand::Check ? 1 : 2;
    if (positional.size() != wanted)
        return Failure(command.kind == UpdateCommand::Check
                           ? QStringLiteral("check needs exactly one URL")
                           : QStringLiteral("fetch needs a URL and a FOLDER"));
    command.url = positional[0];
    if (command.kind == UpdateCommand::Fetch)
        command.folder = positional[1];
    parsed.ok = true;
    return parsed;
}

QString UsageText() {
    return QStringLiteral(
        "usage:\n"
        "  tessalune-update check URL [--set Property=Value ...] [--public-key KEY]\n"
        "  tessalune-update fetch URL FOLDER [--set Property=Value ...]\n"
        "\n"
        "check  asks whether the control file at URL announces a newer version;\n"
        "       exit 0: new version, 1: none, 2: usage or configuration error.\n"
        "fetch  downloads the file at URL into FOLDER; exit 0: fetched, 1: failed.\n"
        "--set  sets an engine property by name, e.g. --set UpdateType=ftpUpdate\n"
        "       --set Host=127.0.0.1 --set VersionCheck=vcAlways (booleans true/false).\n"
        "--public-key  checks as a program built with the publisher's public key (base64,\n"
        "       or its .pub file): only signed releases are read.\n");
}

} // namespace updatecli
