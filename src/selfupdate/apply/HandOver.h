// The hand-over from the engine to the companion updater: the file "WUPDATE.INI" in the
// update's own private folder (beside the components it names, where no other user can plant
// or change one), section "CONFIG", key "LOGFILENAME", and the updater's command line.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace selfupdate::apply {

inline constexpr char kHandOverFileName[] = "WUPDATE.INI";

QString HandOverFilePath(const QString& updateFolder);

// What the updater needs to test the release it placed, and to refuse it for good when the
// test fails (CONFIG keys SELFTEST, RELEASE, STATEFILE and STATESECTION).
struct ReleaseCheck {
    QString program;   // the program to start with --self-test (absolute); empty: none
    QString release;   // the release's identity, recorded as refused after a rollback
    QString stateFile; // the local update state file and section
    QString stateSection;
    QString handOverId; // the journal the engine began, which upd resumes (HANDOVER)
};

// upd's exit statuses besides 0 (every handed-over file in place) and 1 (an earlier rollback
// could not be finished, nothing placed). In each of these the old files are back.
inline constexpr int kUpdaterRolledBack = 3;  // the new release failed its self-test
inline constexpr int kUpdaterFileAltered = 4; // a handed-over file lost its digest
inline constexpr int kUpdaterNotPlaced = 5;   // a file could not be placed
inline constexpr int kUpdaterDiskFull = 6;    // ... because the disk is full
inline constexpr int kUpdaterNoHandOver = 7;  // no hand-over, or its update was undone since

// Writes the hand-over file, created anew: LOGFILENAME, and in section SHA256 every component
// this update downloaded with the SHA-256 taken while it was downloaded (signed or not). The
// updater places those and nothing else, each only while it still has its digest. False when
// it cannot be written.
bool WriteHandOverFile(const QString& updateFolder, const QString& logFileName,
                       const QMap<QString, QString>& digests = {}, const ReleaseCheck& check = {});

struct HandOverFile {
    QString logName;                // "WUPDATE.LOG" when the file or key is missing or empty
    QMap<QString, QString> digests; // component name -> SHA-256: the only files to place
    ReleaseCheck check;
};

// The updater's side: what the engine handed over; the file is deleted after reading. A file
// that is not a private one of this user in a private folder (planted, linked, a FIFO) is not
// read at all: then nothing is handed over.
HandOverFile TakeHandOver(const QString& updateFolder);
QString TakeHandOverLogName(const QString& updateFolder);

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
