// Downloading the file list and placing each downloaded file: the prompting modes, the host's
// last word on each address, target folders, and the post-download steps of each file.
#include "selfupdate/engine/UpdateEngine.h"

#include "selfupdate/check/ReleaseVerification.h"

#include "selfupdate/apply/ContainedPath.h"
#include "selfupdate/apply/KeptFiles.h"
#include "selfupdate/apply/PostDownload.h"
#include "selfupdate/apply/StagedFile.h"
#include "selfupdate/core/StatusMessages.h"
#include "selfupdate/download/DownloadFile.h"
#include "selfupdate/download/TempFiles.h"
#include "selfupdate/engine/PersonInterface.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace selfupdate {

namespace {

const QString kConfirmCaption = QStringLiteral("Confirmação");

QString FileSha256(const QString& path) {
    const auto digest = signing::Sha256OfFile(QFile::encodeName(path).toStdString());
    return digest ? QString::fromStdString(*digest) : QString();
}

} // namespace

// A threaded update runs unattended (its worker may not open windows): it downloads as with
// wuuSilent. Without a person nobody can say yes.
bool TUpdateEngine::AskDownload(const QString& question) {
    if (m_threaded)
        return true;
    return m_person && m_person->AskYesNo(kConfirmCaption, question);
}

namespace {

// The most a file may have: the larger of its announced sizes (the control file's newsize and
// filesize, both signed in a signed release); -1 when it announces none.
std::int64_t AnnouncedSizeLimit(const TFileDescription& item) {
    const std::int64_t announced = std::max<std::int64_t>(item.NewSize, item.FileSize);
    return announced > 0 ? announced : -1;
}

} // namespace

int TUpdateEngine::GetFileUpdates() {
    m_componentDigests.clear();
    // Every file placed from here on is kept in the update's journal first; the update's own
    // folder holds downloads waiting for upd, not the program's files.
    if (!BeginTransaction()) {
        m_appClose = false;
        return -1;
    }
    const QString updateFolder = UpdateFolder();
    const apply::ScopedReplaceGuard keepReplaced([this, updateFolder](const QString& target) {
        return (!updateFolder.isEmpty() && target.startsWith(updateFolder)) ||
               m_transaction->keep(target);
    });
    TUpdateUpdate mode = UpdateUpdate;
    int result = 0;
    QString failure;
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
        // A signed release's file is checked before it is placed, so it waits in the update's
        // folder whatever UseWinTempDir says.
        const bool verify = !PublicKeys.trimmed().isEmpty();
        // So does a component of the program, which only upd places.
        const QString folder =
            UseWinTempDir || verify || apply::IsApplicationComponent(name, m_appComps)
                ? updateFolder
                : apply::WithSeparator(item.TargetDir.isEmpty() ? QDir::currentPath()
                                                                : item.TargetDir);

        if (m_person)
            m_person->ShowProgressWindow(true);
        const DownloadOutcome fetched =
            folder.isEmpty()
                ? DownloadOutcome{DownloadError::Transfer, {}, {}, 0}
                : Download({HintConnect(), url, folder, AnnouncedSizeLimit(item), false});
        if (m_person)
            m_person->ShowProgressWindow(false);
        if (!fetched.arrived()) {
            ReportStatus(StatusId::CannotDownloadFile, url, 9, 2);
            m_appClose = false;
            result = -1;
            failure = QStringLiteral("a download failed: ") + url;
        } else if (verify && !MatchesSignedDigest(item, fetched)) {
            ReportStatus(StatusId::DigestMismatch, url, 9, 2);
            m_appClose = false;
            result = -1;
            failure = QStringLiteral("a digest did not match: ") + url;
        } else if (!PlaceDownloadedFile(item, name, folder, verify, fetched)) {
            m_appClose = false;
            result = -1;
            failure = QStringLiteral("a file could not be placed: ") + name;
        }
        if (mode == wuuPromptOnce)
            mode = wuuSilent;
        // A cancelled run stops here; every further transfer would only be cancelled in turn.
        if (m_cancelled)
            break;
    }
    // The update is one: a failure (or a cancel) puts back what the others placed. With
    // components the journal stays open for upd; without, the update is complete here.
    if (result != 0 || m_cancelled)
        UndoTransaction(m_cancelled ? QStringLiteral("update cancelled") : failure);
    else if (!m_appCompsIncluded)
        AcceptTransaction();
    return result;
}

// The post-download steps run on the item's own name. A host that pointed the address at a
// file of another name gets that file under the item's name, so the steps find it.
// The file just downloaded against the digest of its signed section; a file that does not
// match is removed at once, so nothing of it is ever placed or handed to the updater.
bool TUpdateEngine::MatchesSignedDigest(const TFileDescription& item,
                                        const DownloadOutcome& fetched) {
    if (fetched.placed.isEmpty())
        return false;
    if (signing::FileMatchesDigest(QFile::encodeName(fetched.placed).toStdString(),
                                   item.Sha256.toStdString()))
        return true;
    DeleteFileIfPresent(fetched.placed);
    return false;
}

bool TUpdateEngine::PlaceDownloadedFile(const TFileDescription& item, const QString& name,
                                        const QString& folder, bool verified,
                                        const DownloadOutcome& fetched) {
    const QString expected = folder + name;
    const QString& landed = fetched.placed;
    if (!landed.isEmpty() && landed != expected && QFileInfo::exists(landed)) {
        if (!MoveIntoPlace(landed, expected))
            AddToLog(UnableToRenameLine(landed, expected));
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
        // What upd may place: this file, with the digest it had when it arrived (a file a host
        // handler provided is read once for it).
        const QString digest = fetched.sha256.isEmpty() ? FileSha256(expected) : fetched.sha256;
        if (!digest.isEmpty())
            m_componentDigests.insert(name, digest);
    }
    for (const apply::StatusReport& report : placed.reports)
        ReportStatus(report.id, report.argument, report.errorCode, report.statusCode);
    for (const QString& line : placed.logLines)
        AddToLog(line);
    // The patch program is not part of this program: a pending patch stays as it is.
    return placed.ok;
}

} // namespace selfupdate
