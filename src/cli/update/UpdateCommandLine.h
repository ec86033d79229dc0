// The command line of tessalune-update:
//   tessalune-update check URL [--set Property=Value ...]
//   tessalune-update fetch URL FOLDER [--set Property=Value ...]
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace updatecli {

struct UpdateCommand {
    enum Kind { Check, Fetch } kind = Check;
    QString url;
    QString folder;                            // fetch only
    QList<QPair<QString, QString>> properties; // in the order given
};

struct ParsedCommand {
    bool ok = false;
    UpdateCommand command;
    QString error; // when not ok
};

// arguments without the program name.
ParsedCommand ParseUpdateCommandLine(const QStringList& arguments);

QString UsageText();

} // namespace updatecli
