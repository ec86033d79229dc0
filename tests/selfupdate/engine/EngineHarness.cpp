/*
 * Gives each engine test its own folder, log file and working directory, and reads back what the
 * engine left there. The constructor owns either the engine it is given or a plain one, creates
 * the temporary and target folders, moves the current folder into the harness's folder, and points
 * the engine's logging, temporary folder and status reports there. logLines and leftoverTempFiles
 * read that state back after a run, and ReadAll and WriteAll are the file helpers the tests share.
 */
#include "EngineHarness.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace enginetest {

// owned_ is declared before engine in the class, so it is set first and engine can bind to
// *owned_; swapping the two declarations would bind the reference to an empty pointer.
EngineHarness::EngineHarness(std::unique_ptr<selfupdate::TUpdateEngine> custom)
    : owned_(custom ? std::move(custom) : std::make_unique<selfupdate::TUpdateEngine>()),
      engine(*owned_) {
    QDir().mkpath(tempDir());
    QDir().mkpath(targetDir());
    // The old folder is saved before the switch so ~CurrentFolder can restore it; current_ is
    // declared after dir_, so it is destroyed first and the folder is left before the temporary
    // directory is removed.
    current_.previous = QDir::currentPath();
    QDir::setCurrent(workDir());
    // A loopback address counts as connected, so no test depends on the machine's routes.
    engine.URL = QStringLiteral("http://127.0.0.1/");
    engine.Logging = true;
    engine.SetLogFileName(logPath());
    engine.UseWinTempDir = false;
    engine.TempDirectory = tempDir();
    // Having a handler here keeps Error() from opening a box, and it records each text so tests
    // can check them in order.
    engine.OnStatus = [this](QObject*, const QString& text, int, int) { statusTexts.append(text); };
}

EngineHarness::CurrentFolder::~CurrentFolder() {
    if (!previous.isEmpty())
        QDir::setCurrent(previous);
}

QStringList EngineHarness::logLines() const {
    // Static, so the pattern is compiled once and shared by every harness; it matches a prefix
    // such as "01/02/2024 13:05:09 : ".
    static const QRegularExpression stamp(
        QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d : "));
    QStringList lines;
    // A missing log reads as an empty array, so the result is an empty list; lines are split on
    // CRLF with blank ones dropped.
    const QString text = QString::fromLatin1(ReadAll(logPath()));
    for (QString line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = stamp.match(line);
        if (match.hasMatch())
            line = line.mid(match.capturedLength());
        lines.append(line);
    }
    return lines;
}

QStringList EngineHarness::leftoverTempFiles() const {
    QStringList names;
    for (const QString& folder : {tempDir(), targetDir()})
        names += QDir(folder).entryList({QStringLiteral("WUPD*")}, QDir::Files | QDir::Hidden);
    return names;
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    // An unopenable or missing file gives an empty array, not an error.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
    // Creates the parent folder first; if the open fails, nothing is written and no error is
    // reported.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

} // namespace enginetest
