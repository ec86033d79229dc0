/*
 * Runs a program with --self-test as a child process and turns the way it ended into a verdict
 * with a reason for the log.
 */
#include "updater/SelfTestRun.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace updater {
namespace {

constexpr int kDefaultLimitMs = 30000;

// The self-test names its failing step on its last line of standard error.
QString LastLine(const QByteArray& output) {
    // Trimming first drops a trailing newline, so the last element is the last line written; empty
    // output gives an empty text.
    const QList<QByteArray> lines = output.trimmed().split('\n');
    return lines.isEmpty() ? QString() : QString::fromUtf8(lines.last().trimmed());
}

} // namespace

int SelfTestLimitMs() {
    const int configured = qEnvironmentVariableIntValue("TESSALUNE_SELF_TEST_TIMEOUT_MS");
    // Unset or non-numeric values read as 0, so they, like negative ones, give 30000 ms.
    return configured > 0 ? configured : kDefaultLimitMs;
}

SelfTestVerdict RunSelfTest(const QString& program, const QString& folder, int limitMs) {
    QProcess test;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the test start without a display, and input from the null device
    // keeps it from waiting on stdin.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    test.setProcessEnvironment(environment);
    test.setWorkingDirectory(folder);
    test.setProgram(program);
    test.setArguments({QStringLiteral("--self-test")});
    test.setStandardInputFile(QProcess::nullDevice());
    test.start();
    if (!test.waitForStarted())
        return {false, QStringLiteral("self-test could not be started: ") + test.errorString()};
    if (!test.waitForFinished(limitMs)) {
        test.kill();
        // Waits for the killed process to be reaped before the QProcess goes out of scope.
        test.waitForFinished();
        return {false, QStringLiteral("self-test did not end within %1 ms").arg(limitMs)};
    }
    const QString said = LastLine(test.readAllStandardError());
    // A crash is checked before the exit code, which means nothing after a crash; exit status 2
    // with a last stderr line "x" gives "self-test ended with status 2: x".
    if (test.exitStatus() == QProcess::CrashExit)
        return {false, QStringLiteral("self-test crashed") +
                           (said.isEmpty() ? QString() : QStringLiteral(": ") + said)};
    if (test.exitCode() != 0)
        return {false, QStringLiteral("self-test ended with status %1").arg(test.exitCode()) +
                           (said.isEmpty() ? QString() : QStringLiteral(": ") + said)};
    return {true, {}};
}

} // namespace updater
