/*
 * Keeps the process-wide log file name behind a mutex and appends lines to the file that name
 * resolves to. AddToLog reads the name afresh for every line and resolves it against the documents
 * and application folders with ResolveLogFilePath. It hands the result to AppendLogLine, which
 * creates missing folders and the file. A name set with SetProcessLogName therefore applies from
 * the next line on.
 */
#include "selfupdate/core/UpdateLog.h"

#include "selfupdate/core/Codepage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

namespace selfupdate {
namespace {

// Function-local statics are initialised once, even under concurrent first calls, so the mutex
// exists before any lock is taken.
QMutex& LogNameMutex() {
    static QMutex mutex;
    return mutex;
}

QString& LogName() {
    static QString name = QString::fromLatin1(kDefaultLogFileName);
    return name;
}

bool IsSeparator(QChar c) {
    return c == QLatin1Char('\\') || c == QLatin1Char('/');
}

// Every run of separators becomes one, except that a path starting with two keeps them.
QString CollapseSeparators(const QString& path) {
    QString out;
    out.reserve(path.size());
    qsizetype i = 0;
    if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
        out.append(path.first(2));
        i = 2;
        while (i < path.size() && IsSeparator(path[i])) {
            ++i;
        }
    }
    for (; i < path.size(); ++i) {
        if (IsSeparator(path[i]) && !out.isEmpty() && IsSeparator(out.back())) {
            continue;
        }
        out.append(path[i]);
    }
    return out;
}

QString ExecutableFolder() {
    if (QCoreApplication::instance() != nullptr) {
        return QCoreApplication::applicationDirPath();
    }
    // Without a QCoreApplication, the executable is found through the /proc/self/exe link; where
    // that link does not exist, the current directory is used.
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    return self.exists() ? QFileInfo(self.symLinkTarget()).absolutePath() : QDir::currentPath();
}

} // namespace

void SetProcessLogName(const QString& name) {
    QMutexLocker lock(&LogNameMutex());
    LogName() = name;
}

QString ProcessLogName() {
    QMutexLocker lock(&LogNameMutex());
    return LogName();
}

LogFolders DefaultLogFolders() {
    return {QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
            ExecutableFolder()};
}

QString ResolveLogFilePath(const QString& logName, const LogFolders& folders) {
    QString path = logName;
    // The bare-name test runs before {APP} is replaced, so a name with {APP} but no separator
    // still goes under the documents folder.
    const bool bareName = !logName.contains(QLatin1Char('\\')) &&
                          !logName.contains(QLatin1Char('/')) &&
                          !logName.contains(QLatin1Char(':'));
    if (bareName) {
        path = folders.documents + QLatin1Char('/') + logName;
    }
    QString app = folders.application;
    // With app "/opt/a", "{APP}\logs\x.log" becomes "/opt/a/\logs\x.log", which collapsing and the
    // final replacement turn into "/opt/a/logs/x.log".
    if (!app.isEmpty() && !IsSeparator(app.back())) {
        app.append(QLatin1Char('/'));
    }
    path.replace(QLatin1String("{APP}"), app, Qt::CaseInsensitive);
    path = CollapseSeparators(path);
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

bool AppendLogLine(const QString& filePath, const QString& line) {
    const QFileInfo info(filePath);
    // mkpath also succeeds when the folder already exists; if it fails, no file is opened.
    if (!QDir().mkpath(info.absolutePath())) {
        return false;
    }
    QFile file(filePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        return false;
    }
    const QByteArray bytes = EncodeWindows1252(line) + QByteArrayLiteral("\r\n");
    // A short write counts as a lost line, and the file is closed either way.
    const bool written = file.write(bytes) == bytes.size();
    file.close();
    return written;
}

void AddToLog(const QString& line, const LogFolders& folders) {
    AppendLogLine(ResolveLogFilePath(ProcessLogName(), folders), line);
}

void AddToLog(const QString& line) {
    AddToLog(line, DefaultLogFolders());
}

} // namespace selfupdate
