// Runs the real upd executable on real folders: a home of its own (so its documents folder
// and update log are the test's), a private source folder holding the components and the
// hand-over file, the program folder as its current folder.
#pragma once

#include "selfupdate/apply/HandOver.h"
#include "selfupdate/check/ReleaseSignature.h"
#include "support/ArchiveFiles.h"

#include <QMap>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <filesystem>

namespace upd_test {

using namespace testing_support;

struct UpdFolders {
    TempFolder home;   // $HOME; documents in home/Documents
    TempFolder source; // the temporary folder holding the components
    TempFolder app;    // the program's folder, upd's current folder

    UpdFolders() {
        std::filesystem::create_directories(documents());
        std::filesystem::permissions(source.path(), std::filesystem::perms::owner_all);
    }
    std::filesystem::path documents() const { return home / "Documents"; }
};

// What the engine hands over: every file now in the source folder, with its digest, as a file
// this update downloaded.
inline QMap<QString, QString> SourceDigests(const UpdFolders& folders) {
    QMap<QString, QString> digests;
    for (const auto& entry : std::filesystem::directory_iterator(folders.source.path())) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && name != selfupdate::apply::kHandOverFileName)
            digests.insert(
                QString::fromStdString(name),
                QString::fromStdString(selfupdate::signing::Sha256Hex(ReadBytes(entry.path()))));
    }
    return digests;
}

inline bool HandOverSource(const UpdFolders& folders,
                           const QString& logName = QStringLiteral("WUPDATE.LOG"),
                           const selfupdate::apply::ReleaseCheck& check = {}) {
    return selfupdate::apply::WriteHandOverFile(Q(folders.source.path()), logName,
                                                SourceDigests(folders), check);
}

// A process id that belonged to a process that has ended.
inline qint64 EndedProcessId() {
    QProcess done;
    done.start(QStringLiteral("true"), {});
    done.waitForStarted();
    const qint64 pid = done.processId();
    done.waitForFinished();
    return pid;
}

inline void PrepareUpd(QProcess& upd, const UpdFolders& folders, const QStringList& arguments,
                       const QProcessEnvironment& extra = {}) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), Q(folders.home.path()));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), Q(folders.home / ".config"));
    environment.remove(QStringLiteral("XDG_DOCUMENTS_DIR"));
    for (const QString& key : extra.keys())
        environment.insert(key, extra.value(key));
    upd.setProcessEnvironment(environment);
    upd.setWorkingDirectory(Q(folders.app.path()));
    upd.setProgram(QStringLiteral(TESSALUNE_UPD));
    upd.setArguments(arguments);
}

// The usual command line for an ended program, no restart: pid, mode, "null", " ", source.
inline QStringList Arguments(const UpdFolders& folders, const QStringList& components,
                             bool log = false, const QString& program = QStringLiteral("null"),
                             const QString& parameters = QStringLiteral(" ")) {
    return QStringList{QString::number(EndedProcessId()), log ? "L" : "X", program, parameters,
                       Q(folders.source.path())} +
           components;
}

// Runs upd to its end; its exit status, or -1 when it did not finish normally within 30 s.
inline int UpdStatus(const UpdFolders& folders, const QStringList& arguments) {
    QProcess upd;
    PrepareUpd(upd, folders, arguments);
    upd.start();
    if (!upd.waitForFinished(30000) || upd.exitStatus() != QProcess::NormalExit)
        return -1;
    return upd.exitCode();
}

// Runs upd to its end; false when it did not finish normally within 30 s.
inline bool RunUpd(const UpdFolders& folders, const QStringList& arguments) {
    QProcess upd;
    PrepareUpd(upd, folders, arguments);
    upd.start();
    return upd.waitForFinished(30000) && upd.exitStatus() == QProcess::NormalExit;
}

} // namespace upd_test
