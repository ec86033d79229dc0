// The command line of tessalune-update's engine commands:
//   tessalune-update check URL [--set Property=Value ...]
//   tessalune-update fetch URL FOLDER [--set Property=Value ...]
//   tessalune-update apply URL APPFOLDER [--set Property=Value ...] [--restart]
// (publish, keygen and publickey read their own arguments.)
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace updatecli {

struct UpdateCommand {
    enum Kind { Check, Fetch, Apply } kind = Check;
    QString url;
    QString folder;                            // fetch: where to; apply: the program's folder
    bool restart = false;                      // apply: start the program afterwards
    QList<QPair<QString, QString>> properties; // in the order given
};

struct ParsedCommand {
    bool ok = false;
    UpdateCommand command;
    QString error; // when not ok
};

// arguments without the program name.
ParsedCommand ParseUpdateCommandLine(const QStringList& arguments);

// The whole help of tessalune-update (--help).
QString UsageText();
// After a usage error: where the help is.
inline constexpr char kTryHelpText[] = "Experimente 'tessalune-update --help'.\n";

} // namespace updatecli
