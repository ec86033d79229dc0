/*
 * Decides and carries out what follows the download of one file. PlanPostDownload turns the file
 * and the settings into flags. ProcessDownloadedFile skips application components. For any other
 * file it may move the file to its target folder, then runs LZ expansion, cabinet extraction or
 * zip extraction, updating placedPath. Failures clear ok and add a status report or log line to
 * the result. The patch step is only flagged for the engine.
 */
#include "selfupdate/apply/PostDownload.h"

#include "selfupdate/apply/Cabinet.h"
#include "selfupdate/apply/ContainedPath.h"
#include "selfupdate/apply/LzFile.h"
#include "selfupdate/apply/StagedFile.h"
#include "selfupdate/apply/ZipArchive.h"
#include "selfupdate/core/StatusMessages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace selfupdate::apply {
namespace {

// Status codes placed in the decompression error report, one for each archive kind.
constexpr int kCabinetFailureStatus = 8;
constexpr int kZipFailureStatus = 21;

const QString kCab = QStringLiteral(".CAB");
const QString kZip = QStringLiteral(".ZIP");
const QString kPat = QStringLiteral(".PAT");

QString Located(const QString& folder, const QString& name) {
    return WithSeparator(folder) + name;
}

// Deletes an archive or compressed file after use; a failure becomes a direct log line.
void Discard(const QString& path, PostDownloadResult& result) {
    // A file already gone is not an error; only a removal that fails is logged.
    if (QFile::exists(path) && !QFile::remove(path))
        result.logLines.append(UnableToDeleteLine(path));
}

void Extract(const QString& archive, const QString& folder, bool zip,
             const PostDownloadSettings& settings, PostDownloadResult& result) {
    const ArchiveResult extracted =
        zip ? ExtractZip(archive, folder) : ExtractCabinet(archive, folder);
    if (!extracted.ok) {
        result.ok = false;
        result.reports.append({StatusId::ErrorDecompressing, archive, 0,
                               zip ? kZipFailureStatus : kCabinetFailureStatus});
        return;
    }
    // On success the result points at the extraction folder rather than at the archive.
    result.placedPath = folder;
    if (!settings.keepIntermediateFiles)
        Discard(archive, result);
}

void Expand(const QString& current, const QString& folder, const PostDownloadSettings& settings,
            PostDownloadResult& result) {
    const LzResult lz = ExpandOrCopy(current, folder);
    if (lz.kind == LzResult::Failed) {
        result.ok = false;
        result.logLines.append(UnableToRenameLine(current, lz.outputPath));
        return;
    }
    result.placedPath = lz.outputPath;
    // When the output is the source itself (an uncompressed file already in place), deleting it
    // would lose the only copy.
    const bool sameFile =
        QFileInfo(lz.outputPath).absoluteFilePath() == QFileInfo(current).absoluteFilePath();
    if (!sameFile && !settings.keepIntermediateFiles)
        Discard(current, result);
}

} // namespace

bool IsApplicationComponent(const QString& fileName, const QString& appComps) {
    // Substring test: "APP" matches the list "MYAPP.EXE". An empty name is rejected first, because
    // contains() of an empty string is true for any list.
    return !fileName.isEmpty() && appComps.toUpper().contains(fileName.toUpper());
}

PostDownloadPlan PlanPostDownload(const DownloadedFile& file,
                                  const PostDownloadSettings& settings) {
    PostDownloadPlan plan;
    if (IsApplicationComponent(file.name, settings.appComps)) {
        plan.applicationComponent = true;
        return plan;
    }
    const QString extension = UpperExtension(file.name);
    const bool archive = extension == kCab || extension == kZip;
    // Archives and patches stay in the download folder. Other files move only when the paths
    // differ: targetDir "/opt/p" and download folder "/tmp" give "/opt/p/NAME".
    if (!archive && extension != kPat && settings.useWinTempDir && !file.targetDir.isEmpty()) {
        const QString destination = Located(file.targetDir, file.name);
        if (destination != Located(file.downloadFolder, file.name))
            plan.moveTo = destination;
    }
    // Expansion is tried for any compressed file that is not an archive, a .PAT file included,
    // whenever either extraction setting is on.
    plan.expandLz = file.compressed && !archive && (settings.extractCab || settings.extractZip);
    plan.extractCabinet = extension == kCab && settings.extractCab && file.compressed;
    plan.extractZip = extension == kZip && settings.extractZip && file.compressed;
    // A patch needs the local version it applies to; without one it is not planned.
    plan.patch = extension == kPat && settings.applyPatch && !file.localVersion.isEmpty();
    return plan;
}

PostDownloadResult ProcessDownloadedFile(const DownloadedFile& file,
                                         const PostDownloadSettings& settings,
                                         const QString& programFolder) {
    const PostDownloadPlan plan = PlanPostDownload(file, settings);
    PostDownloadResult result;
    QString current = Located(file.downloadFolder, file.name);
    result.placedPath = current;
    if (plan.applicationComponent) {
        result.applicationComponent = true;
        result.reports.append({StatusId::FoundApplicationComponent, file.name, 0, 0});
        return result;
    }
    if (!plan.moveTo.isEmpty()) {
        // The download step normally made the folder already; a missing one is made here.
        QDir().mkpath(file.targetDir);
        // A failed move ends processing, and placedPath still names the downloaded file.
        if (!MoveReplacing(current, plan.moveTo)) {
            result.ok = false;
            result.logLines.append(UnableToRenameLine(current, plan.moveTo));
            return result;
        }
        current = plan.moveTo;
        result.placedPath = current;
    }
    // Output goes to the target folder, or to the program folder when none is given, even if the
    // file was not moved.
    const QString folder = file.targetDir.isEmpty() ? programFolder : file.targetDir;
    // expandLz excludes archives, and each extraction needs its own extension, so at most one of
    // these three steps runs for a file.
    if (plan.expandLz)
        Expand(current, folder, settings, result);
    if (plan.extractCabinet)
        Extract(current, folder, false, settings, result);
    if (plan.extractZip)
        Extract(current, folder, true, settings, result);
    result.patchPending = plan.patch;
    return result;
}

} // namespace selfupdate::apply
