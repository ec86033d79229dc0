// What happens to one downloaded file of an update: the decisions as pure functions, and their
// execution, which returns the status reports and direct log lines for the engine to emit.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace selfupdate::apply {

// The engine's settings these steps depend on.
struct PostDownloadSettings {
    QString appComps; // FAppComps, prefix-expanded
    bool useWinTempDir = true;
    bool extractCab = false;
    bool extractZip = false;
    bool applyPatch = false;
    bool keepIntermediateFiles = false;
};

// One downloaded file.
struct DownloadedFile {
    QString name;           // local name derived from the address before any host hook
    QString downloadFolder; // where it was downloaded (temporary folder or target folder)
    QString targetDir;      // TFileDescription::TargetDir, may be empty
    QString localVersion;   // TFileDescription::LocalVersion (the file a patch applies to)
    bool compressed = false;
};

// True when the upper-cased name occurs anywhere in the upper-cased component list: a
// substring test, not a list match ("app.exe" is a component of "X.DLL APP.EXE").
bool IsApplicationComponent(const QString& fileName, const QString& appComps);

// The steps that apply to a file, in the order they run.
struct PostDownloadPlan {
    bool applicationComponent = false; // then nothing else applies
    QString moveTo;                    // destination path, or empty: the file stays
    bool expandLz = false;
    bool extractCabinet = false;
    bool extractZip = false;
    bool patch = false; // left to the engine (the patch program), off in this program
};
PostDownloadPlan PlanPostDownload(const DownloadedFile& file, const PostDownloadSettings& settings);

// A status report for the engine's ReportStatus.
struct StatusReport {
    int id = 0;
    QString argument;
    int errorCode = 0;
    int statusCode = 0;
    friend bool operator==(const StatusReport&, const StatusReport&) = default;
};

struct PostDownloadResult {
    bool applicationComponent = false; // the engine sets FAppCompsIncluded
    bool ok = true;                    // false when a step failed (reported already)
    QString placedPath;                // where the file (or its expanded form) now lies
    bool patchPending = false;         // the engine runs the patch step itself
    QList<StatusReport> reports;       // in order: 962, 947
    QStringList logLines;              // direct log lines ("Unable to rename file ...")
};

// Runs the plan. LZ files expand in their target folder, or in programFolder when they have
// none. Archives extract into the target folder (programFolder when it is empty); a failed
// extraction reports 947 and leaves the archive where it was downloaded.
PostDownloadResult ProcessDownloadedFile(const DownloadedFile& file,
                                         const PostDownloadSettings& settings,
                                         const QString& programFolder);

} // namespace selfupdate::apply
