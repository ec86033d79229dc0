// The hand-over from the engine to the companion updater: the file "WUPDATE.INI" in the
// user's documents folder, section "CONFIG", key "LOGFILENAME", and the updater's command line.
#pragma once

#include "selfupdate/apply/KeptBeforeHandOver.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <vector>

namespace selfupdate::apply {

inline constexpr char kHandOverFileName[] = "WUPDATE.INI";

QString HandOverFilePath(const QString& documentsFolder);

// What the updater needs to test the release it placed, and to refuse it for good when the
// test fails (CONFIG keys SELFTEST, RELEASE, STATEFILE and STATESECTION).
struct ReleaseCheck {
    QString program;   // the program to start with --self-test (absolute); empty: none
    QString release;   // the release's identity, recorded as refused after a rollback
    QString stateFile; // the local update state file and section
    QString stateSection;
};

// upd's exit status when the new release failed its self-test and the old files are back.
inline constexpr int kUpdaterRolledBack = 3;

// Sets LOGFILENAME in the hand-over file (other content of an existing file is kept); the
// file is replaced atomically. For a signed release `digests` names each component's SHA-256
// (section SHA256, SIGNED=1 in CONFIG), which the updater checks again before it replaces
// anything. `kept` names the files the engine replaced or created itself, with their old
// content (section KEPT: COUNT, TARGETn, FILEn), for the updater to undo them with the rest.
// False when it cannot be written.
bool WriteHandOverFile(const QString& documentsFolder, const QString& logFileName,
                       const QMap<QString, QString>& digests = {}, const ReleaseCheck& check = {},
                       const std::vector<KeptByEngine>& kept = {});

struct HandOverFile {
    QString logName;                // "WUPDATE.LOG" when the file or key is missing or empty
    bool signedRelease = false;     // the components must match their digests
    QMap<QString, QString> digests; // component name -> SHA-256
    ReleaseCheck check;
    std::vector<KeptByEngine> kept;
};

// The updater's side: what the engine handed over; the file is deleted after reading.
HandOverFile TakeHandOver(const QString& documentsFolder);
QString TakeHandOverLogName(const QString& documentsFolder);

// What the engine's restart puts on the updater's command line.
struct UpdaterHandOver {
    qint64 processId = 0;
    bool logging = false;
    QString appName;       // FAppName (prefix-expanded)
    QString currentFolder; // the program's folder, for a relative appName
    bool autoRestart = true;
    QString appParam;   // FAppParam; empty is taken as " "
    QString tempFolder; // the temporary folder holding the components
    QString appComps;   // FAppComps
};

// The program, absolute (appName taken below currentFolder unless it is absolute): the one
// restarted, and the one whose self-test decides whether the update stays.
QString ProgramPath(const UpdaterHandOver& handOver);

// The parameter text: process id, " L " or " X ", the program (absolute, quoted when it has a
// blank, "null" without AutoRestart), a blank, the parameters (quoted when they have a
// blank, so an empty one is a quoted blank), a blank, the quoted temporary folder with a
// trailing separator, a blank and the component list.
QString UpdaterParameters(const UpdaterHandOver& handOver);

// The same as an argument list (double quotes group blanks and are removed), for starting the
// updater: {pid, "L"|"X", program, params, folder, component...}.
QStringList UpdaterArguments(const UpdaterHandOver& handOver);

} // namespace selfupdate::apply
