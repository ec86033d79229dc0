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
        return Failure(QStringLiteral("missing command (check, fetch or apply)"));
    ParsedCommand parsed;
    UpdateCommand& command = parsed.command;
    const QString& verb = arguments.first();
    if (verb == QLatin1String("check"))
        command.kind = UpdateCommand::Check;
    else if (verb == QLatin1String("fetch"))
        command.kind = UpdateCommand::Fetch;
    else if (verb == QLatin1String("apply"))
        command.kind = UpdateCommand::Apply;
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
        } else if (argument == QLatin1String("--restart") && command.kind == UpdateCommand::Apply) {
            command.restart = true;
        } else if (argument.startsWith(QLatin1String("--"))) {
            return Failure(QStringLiteral("unknown option: %1").arg(argument));
        } else {
            positional.append(argument);
        }
    }
    const qsizetype wanted = command.kind == UpdateCommand::Check ? 1 : 2;
    if (positional.size() != wanted) {
        switch (command.kind) {
        case UpdateCommand::Check:
            return Failure(QStringLiteral("check needs exactly one URL"));
        case UpdateCommand::Fetch:
            return Failure(QStringLiteral("fetch needs a URL and a FOLDER"));
        case UpdateCommand::Apply:
            return Failure(QStringLiteral("apply needs a URL and an APPFOLDER"));
        }
    }
    command.url = positional[0];
    if (command.kind != UpdateCommand::Check)
        command.folder = positional[1];
    parsed.ok = true;
    return parsed;
}

QString UsageText() {
    return QStringLiteral(
        "usage:\n"
        "  tessalune-update check URL [--set Property=Value ...] [--public-key KEY]\n"
        "  tessalune-update fetch URL FOLDER [--set Property=Value ...]\n"
        "  tessalune-update apply URL APPFOLDER [--set Property=Value ...] [--public-key KEY]\n"
        "                         [--restart]\n"
        "  tessalune-update keygen KEYFILE\n"
        "\n"
        "check  asks whether the control file at URL announces a newer version;\n"
        "       exit 0: new version, 1: none, 2: usage or configuration error.\n"
        "fetch  downloads the file at URL into FOLDER; exit 0: fetched, 1: failed.\n"
        "apply  updates the program installed in APPFOLDER without asking ({APP} is\n"
        "       APPFOLDER, its tessalune gives the installed version), hands its own files\n"
        "       to upd and waits for it; the last line is \"actualizado: sim\" only when\n"
        "       every file of the release is in place, else \"actualizado: não\" (nothing\n"
        "       to do) or \"actualizado: não (<razão>)\": the old files are back, e.g.\n"
        "       \"reposta a versão anterior\" (failed --self-test), \"disco cheio\",\n"
        "       \"ficheiro alterado\", \"arquivo inválido\", \"transferência falhada\".\n"
        "       exit 0: updated, 1: nothing to do, failed or rolled back.\n"
        "       --restart starts the updated program at the end.\n"
        "keygen writes a new publisher key pair: KEYFILE and KEYFILE.pub.\n"
        "--set  sets an engine property by name, e.g. --set UpdateType=ftpUpdate\n"
        "       --set Host=127.0.0.1 --set VersionCheck=vcAlways (booleans true/false).\n"
        "--public-key  checks as a program built with the publisher's public key (base64,\n"
        "       or its .pub file): only signed releases are read.\n");
}

} // namespace updatecli
