// The hand-over from the engine to the companion updater: the file "WUPDATE.INI" in the
// user's documents folder, section "CONFIG", key "LOGFILENAME", and the updater's command line.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace selfupdate::apply {

inline constexpr char kHandOverFileName[] = "WUPDATE.INI";

QString HandOverFilePath(const QString& documentsFolder);

// Sets LOGFILENAME in the hand-over file (other content of an existing file is kept); the
// file is replaced atomically. For a signed release `digests` names each component's SHA-256
// (section SHA256, SIGNED=1 in CONFIG), which the updater checks again before it replaces
// anything. False when it cannot be written.
bool WriteHandOverFile(const QString& documentsFolder, const QString& logFileName,
                       const QMap<QString, QString>& digests = {});

struct HandOverFile {
    QString logName;                // "WUPDATE.LOG" when the file or key is missing or empty
    bool signedRelease = false;     // the components must match their digests
    QMap<QString, QString> digests; // component name -> SHA-256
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

// The parameter text: process id, " L " or " X ", the program (absolute, quoted when it has a
// blank, "null" without AutoRestart), a blank, the parameters (quoted when they have a
// blank, so an empty one is a quoted blank), a blank, the quoted temporary folder with a
// trailing separator, a blank and the component list.
QString UpdaterParameters(const UpdaterHandOver& handOver);

// The same as an argument list (double quotes group blanks and are removed), for starting the
// updater: {pid, "L"|"X", program, params, folder, component...}.
QStringList UpdaterArguments(const UpdaterHandOver& handOver);

} // namespace selfupdate::apply
