/*
 * Turns the updater's positional arguments into an UpdaterCommand.
 */
#include "updater/UpdaterCommand.h"

#include "selfupdate/apply/ContainedPath.h"

#include <algorithm>

namespace updater {

std::optional<UpdaterCommand> ParseUpdaterCommand(const QStringList& arguments) {
    if (arguments.isEmpty())
        return std::nullopt;
    bool number = false;
    const QString& first = arguments[0];
    const qint64 pid = first.toLongLong(&number, 10);
    // The digit test refuses anything but plain digits, such as "+42", whatever toLongLong
    // accepts; pid <= 0 then refuses "0".
    const bool digitsOnly = !first.isEmpty() && std::all_of(first.begin(), first.end(),
                                                            [](QChar c) { return c.isDigit(); });
    if (!number || !digitsOnly || pid <= 0)
        return std::nullopt;
    UpdaterCommand command;
    command.processId = pid;
    // Only an exact "L" turns logging on; value() gives an empty text for any missing position, so
    // ["42"] alone parses with no components.
    command.log = arguments.value(1) == QLatin1String("L");
    command.program = arguments.value(2);
    command.parameters = arguments.value(3);
    command.sourceFolder = selfupdate::apply::WithSeparator(arguments.value(4));
    command.components = arguments.mid(5);
    return command;
}

} // namespace updater
