// The updater's log: "dd/mm/yyyy hh:nn:ss : [000] " + message, appended only in log mode.
#pragma once

#include <QDateTime>
#include <QString>

namespace updater {

class UpdaterLog {
public:
    UpdaterLog(bool enabled, QString filePath) : enabled_(enabled), path_(std::move(filePath)) {}

    bool enabled() const { return enabled_; }
    const QString& path() const { return path_; }
    void write(const QString& message) const;
    // A line written in any mode: a rollback is a failure someone must be able to find.
    void writeAlways(const QString& message) const;

private:
    bool enabled_;
    QString path_;
};

// "dd/mm/yyyy hh:nn:ss:zzz", the form of the waiting times.
QString MillisecondStamp(const QDateTime& when);

} // namespace updater
