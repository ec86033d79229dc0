// An engine wired for tests: logging on into a private log file, a private temporary folder,
// and an OnStatus handler so no error box can block a test.
#pragma once

#include "selfupdate/engine/UpdateEngine.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <ostream>

// Readable failure messages for Qt texts.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* os) {
    *os << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}

namespace enginetest {

class EngineHarness {
public:
    // A plain engine, or the given derived one.
    explicit EngineHarness(std::unique_ptr<selfupdate::TUpdateEngine> custom = nullptr);

private:
    std::unique_ptr<selfupdate::TUpdateEngine> owned_;

public:
    selfupdate::TUpdateEngine& engine;

    QString workDir() const { return dir_.path(); }
    QString tempDir() const { return dir_.path() + QStringLiteral("/tmp/"); }
    QString targetDir() const { return dir_.path() + QStringLiteral("/target/"); }
    QString logPath() const { return dir_.path() + QStringLiteral("/log/WUPDATE.LOG"); }

    // The log's lines without their "dd/mm/yyyy hh:nn:ss : " prefix (which is checked);
    // direct lines written without a prefix come back whole.
    QStringList logLines() const;
    // Files left in the temporary or target folder whose name starts with "WUPD".
    QStringList leftoverTempFiles() const;
    // The texts OnStatus received, in order.
    QStringList statusTexts;

private:
    QTemporaryDir dir_;
    // The harness's folder is the current folder while it lives: the program folder whose
    // update journal the engine keeps, never shared with another test.
    struct CurrentFolder {
        QString previous;
        ~CurrentFolder();
    } current_;
};

QByteArray ReadAll(const QString& path);
void WriteAll(const QString& path, const QByteArray& bytes);

} // namespace enginetest
