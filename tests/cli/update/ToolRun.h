// Runs tessalune-update as a script would and keeps what it printed and its exit status.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace updatecli_test {

struct ToolRun {
    int exitCode = -1; // -1: it did not end within a minute
    QStringList out;   // standard output, one entry a non-empty line
    QString err;
};

// The environment of a person whose home and temporary folder are the ones given: the update
// state, the update log and the update's temporary files stay there, away from whoever runs
// the tests.
inline QProcessEnvironment PersonEnvironment(const QString& home, const QString& tmp) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home);
    environment.insert("XDG_CONFIG_HOME", home + "/.config");
    environment.remove("XDG_DOCUMENTS_DIR");
    environment.remove("TESSALUNE_UPDATE_URL");
    environment.insert("TMPDIR", tmp);
    return environment;
}

inline ToolRun
RunTool(const QStringList& arguments, const QString& workDir,
        const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    QProcess tool;
    tool.setProcessEnvironment(environment);
    tool.setWorkingDirectory(workDir);
    tool.start(QStringLiteral(TESSALUNE_UPDATE_TOOL), arguments);
    ToolRun run;
    if (!tool.waitForFinished(60000)) {
        tool.kill();
        tool.waitForFinished();
        return run;
    }
    run.exitCode = tool.exitCode();
    run.out = QString::fromUtf8(tool.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    run.err = QString::fromUtf8(tool.readAllStandardError());
    return run;
}

} // namespace updatecli_test
