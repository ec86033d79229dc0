// Downloading the file list and placing each downloaded file: the prompting modes, the host's
// last word on each address, target folders, and the post-download steps of each file.
#include "selfupdate/engine/UpdateEngine.h"

#include "selfupdate/check/ReleaseVerification.h"

#include "selfupdate/apply/ContainedPath.h"
#include "selfupdate/apply/KeptBeforeHandOver.h"
#include "selfupdate/apply/PostDownload.h"
#include "selfupdate/apply/StagedFile.h"
#include "selfupdate/core/StatusMessages.h"
#include "selfupdate/download/TempFiles.h"
#include "selfupdate/engine/PersonInterface.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace selfupdate {

namespace {

const QString kConfirmCaption = QStringLiteral("Confirmação");

} // namespace

// A threaded update runs unattended (its worker may not open windows): it downloads as with
// wuuSilent. Without a person nobody can say yes.
bool TUpdateEngine::AskDownload(const QString& question) {
    if (m_threaded)
        return true;
    return m_person && m_person->AskYesNo(kConfirmCaption, question);
}

int TUpdateEngine::GetFileUpdates() {
    m_componentDigests.clear();
    // With application components the updater follows, and may undo the update: what is
    // replaced in place meanwhile is kept for it. Downloads waiting in the temporary folder
    // itself (not below it: a program may live there) are not the program's files.
    m_keptBeforeHandOver.reset();
    std::optional<apply::ScopedReplaceGuard> keepReplaced;
    if (!m_appComps.trimmed().isEmpty()) {
        m_keptBeforeHandOver = std::make_unique<apply::KeptBeforeHandOver>(WinTempDir());
        const QString temporary = QDir(WinTempDir()).absolutePath();
        keepReplaced.emplace([this, temporary](const QString& target) {
            return QFileInfo(target).absolutePath() == temporary ||
                   m_keptBeforeHandOver->keep(target);
        });
    }
    TUpdateUpdate mode = UpdateUpdate;
    int result = 0;
    for (int i = 0; i < m_fileList.Count(); ++i) {
        const TFileDescription& item = m_fileList.Items(i);
        const QString name = URLtoFile(item.URL);
        if (mode == wuuPromptAll && !AskDownload(StatusMessage(909, {}) + name))
            continue;
        if (mode == wuuPromptOnce && !AskDownload(StatusMessage(910, {})))
            break;

        QString url = item.URL;
        m_fileList.ActiveItem = i;
        if (OnBeforeFileDownload)
            OnBeforeFileDownload(this, i + 1, item.Description, url);
        if (!item.TargetDir.isEmpty() && !QFileInfo(item.TargetDir).isDir())
            QDir().mkpath(item.TargetDir);
        // A signed release's file is checked before it is placed, so it waits in the
        // temporary folder whatever UseWinTempDir says.
        const bool verify = !PublicKeys.trimmed().isEmpty();
        const QString folder =
            UseWinTempDir || verify
                ? WinTempDir()
                : apply::WithSeparator(item.TargetDir.isEmpty() ? QDir::currentPath()
                                                                : item.TargetDir);

        if (m_person)
            m_person->ShowProgressWindow(true);
        const bool fetched = URLGetFile(HintConnect(), url, folder, false);
        if (m_person)
            m_person->ShowProgressWindow(false);
        if (!fetched) {
            ReportStatus(StatusId::CannotDownloadFile, url, 9, 2);
            m_appClose = false;
            result = -1;
        } else if (verify && !MatchesSignedDigest(item)) {
            ReportStatus(StatusId::DigestMismatch, url, 9, 2);
            m_appClose = false;
            result = -1;
        } else {
            PlaceDownloadedFile(item, name, folder, verify);
        }
        if (mode == wuuPromptOnce)
            mode = wuuSilent;
        // A cancelled run stops here; every further transfer would only be cancelled in turn.
        if (m_cancelled)
            break;
    }
    return result;
}

// The post-download steps run on the item's own name. A host that pointed the address at a
// file of another name gets that file under the item's name, so the steps find it.
// The file just downloaded against the digest of its signed section; a file that does not
// match is removed at once, so nothing of it is ever placed or handed to the updater.
bool TUpdateEngine::MatchesSignedDigest(const TFileDescription& item) {
    if (m_lastPlaced.isEmpty())
        return false;
    if (signing::FileMatchesDigest(QFile::encodeName(m_lastPlaced).toStdString(),
                                   item.Sha256.toStdString()))
        return true;
    DeleteFileIfPresent(m_lastPlaced);
    return false;
}

void TUpdateEngine::PlaceDownloadedFile(const TFileDescription& item, const QString& name,
                                        const QString& folder, bool verified) {
    const QString expected = folder + name;
    if (!m_lastPlaced.isEmpty() && m_lastPlaced != expected && QFileInfo::exists(m_lastPlaced)) {
        bool renamed = false;
        if (apply::MayReplace(expected)) {
            QFile::remove(expected);
            renamed = QFile::rename(m_lastPlaced, expected);
        }
        if (!renamed)
            AddToLog(UnableToRenameLine(m_lastPlaced, expected));
    }
    apply::PostDownloadSettings settings;
    settings.appComps = m_appComps;
    settings.useWinTempDir = UseWinTempDir || verified;
    settings.extractCab = ExtractCAB;
    settings.extractZip = ExtractZIP;
    settings.applyPatch = ApplyPatch;
    settings.keepIntermediateFiles = KeepIntermediateFiles;
    const apply::PostDownloadResult placed = apply::ProcessDownloadedFile(
        {name, folder, item.TargetDir, item.LocalVersion, item.Compressed}, settings,
        QDir::currentPath());
    if (placed.applicationComponent) {
        m_appCompsIncluded = true;
        if (verified)
            m_componentDigests.insert(name, item.Sha256);
    }
    for (const apply::StatusReport& report : placed.reports)
        ReportStatus(report.id, report.argument, report.errorCode, report.statusCode);
    for (const QString& line : placed.logLines)
        AddToLog(line);
    // The patch program is not part of this program: a pending patch stays as it is.
}

} // namespace selfupdate
