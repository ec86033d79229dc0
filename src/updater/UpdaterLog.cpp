/*
 * Appends timestamped lines to the updater's log file; write passes a message on only in log mode.
 */
#include "updater/UpdaterLog.h"

#include "selfupdate/core/StatusMessages.h"
#include "selfupdate/core/UpdateLog.h"

namespace updater {

void UpdaterLog::write(const QString& message) const {
    if (enabled_)
        writeAlways(message);
}

void UpdaterLog::writeAlways(const QString& message) const {
    // Every line has the same " : [000] " marker between the timestamp and the message.
    selfupdate::AppendLogLine(path_, selfupdate::LogTimestamp(QDateTime::currentDateTime()) +
                                         QStringLiteral(" : [000] ") + message);
}

QString MillisecondStamp(const QDateTime& when) {
    return when.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss:zzz"));
}

} // namespace updater
