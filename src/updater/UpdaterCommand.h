// The companion updater's positional command line.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace updater {

struct UpdaterCommand {
    qint64 processId = 0;
    bool log = false;       // position 2 is "L"
    QString program;        // position 3: to start afterwards, or "null"
    QString parameters;     // position 4: " " means none
    QString sourceFolder;   // position 5, with a trailing separator
    QStringList components; // positions 6 and following
};

// Arguments without the program name. Nothing when position 1 is not a decimal process id
// (then the updater does nothing at all); missing later positions read as empty.
std::optional<UpdaterCommand> ParseUpdaterCommand(const QStringList& arguments);

} // namespace updater
